#pragma once

#include <cstddef>
#include <string>

#include "rigctl/SetResult.h"
#include "engine/TransferReport.h"

namespace ics307 {

// What a transfer the retune engine reports means for the client that asked
// for it, in the words the client's log and the server's log get. On the
// built-in chip it also looks at what the chip latched, so a transfer that
// broke the protocol on the lines fails the set as a broken line would.
// One per engine: it remembers which of the chip's faults it has told of.
class TransferVerdict {
 public:
  SetResult Judge(const TransferReport& report);

 private:
  // Empty when the emulated chip latched the word for `report` without a
  // protocol fault since the last transfer judged.
  std::string EmulatedChipProblem(const TransferReport& report);

  std::size_t faultsSeen_ = 0;
};

}  // namespace ics307
