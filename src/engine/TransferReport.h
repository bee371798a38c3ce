#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "chip/DividerSetting.h"
#include "chip/Frequency.h"
#include "link/ChipReadback.h"
#include "link/LineStatus.h"

namespace ics307 {

// One transfer of the programming word, as the engine's worker saw it end.
struct TransferReport {
  Hz requestHz;       // the search's request, as submitted
  bool fine = false;  // it was worked out by fine tuning
  // The ticket of the request sent (RetuneEngine::Ticket). Transfers run in
  // the order of their tickets, so every lower ticket without a report of
  // its own by now was replaced before its transfer began.
  std::uint64_t ticket = 0;
  DividerSetting setting;
  LineStatus transfer;  // failed at the first line operation that failed
  // Wall time of the line operations alone (not the divider search or the
  // read-back): 5.5 ms on a native port, 80 to 400 ms through a USB adapter.
  std::chrono::nanoseconds took{};
  std::string portName;              // asked right after the transfer
  std::optional<ChipReadback> chip;  // only for a port that can be read back
  // What the port threw instead of answering; empty text when it was no
  // std::exception.
  std::optional<std::string> thrown;

  bool ok() const { return transfer.ok() && !thrown; }
};

}  // namespace ics307
