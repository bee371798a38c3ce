#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "serial/PortFactory.h"
#include "chip/Frequency.h"
#include "chip/TunedDial.h"
#include "chip/TuningMode.h"

namespace ics307 {

class UserSettings;

// `ics307 set KHZ`: one full retune, as a slider change in the window does:
// show both readouts, open "COM1:" (or the --port device), start the timing
// and program the chip. With `simulate`, the built-in chip emulator stands in
// for the port, and the frequency it now delivers is read back from its latch.
class SetCommand {
 public:
  struct Options {
    Hz requestHz;         // already checked to lie within the range; under a mapping the dial's CLK2 request
    // Under a dial mapping that is not the identity: the dial, worked out.
    // Both readouts then show dial and CLK2, and the dial is recorded.
    std::optional<TunedDial> dial;
    TuningMode mode;      // the reference and the search; the emulated chip runs on that reference
    std::string tuning;   // DescribeTuning's line, printed first when not empty
    PortOptions port;     // --port DEVICE or --simulate; neither: "COM1:"
    bool trace = false;   // every line operation with a time stamp
    // Where the request is recorded once the chip has latched it, as the
    // last frequency programmed on this machine; none: not recorded.
    UserSettings* record = nullptr;
  };

  explicit SetCommand(Options options) : options_(std::move(options)) {}

  // Returns an ExitCode. Success is printed only when every step worked; a
  // chip programmed whose frequency could not be recorded is still success,
  // with a warning.
  int Run(std::ostream& out, std::ostream& err) const;

 private:
  Options options_;
};

}  // namespace ics307
