#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include "chip/DialMapping.h"
#include "chip/Frequency.h"
#include "chip/SweepPlan.h"
#include "chip/TunedDial.h"
#include "chip/TuningMode.h"
#include "serial/PortFactory.h"

namespace ics307 {

class UserSettings;

// `ics307 sweep FROM TO STEP`: programs the chip at every frequency of the
// plan's passes, one after another, each word whole, and prints a row for
// each once it has latched. Between two transfers it dwells, counted from
// the end of the first. SIGINT, SIGTERM and SIGHUP (a Windows console's
// Ctrl+C, Ctrl+Break and close) end the sweep after the word under way,
// never inside it, whatever comes after them: the chip is left on a whole
// word, the last row printed. The port is opened as for `set`, at the first
// transfer, and kept open to the end.
class SweepCommand {
 public:
  struct Options {
    DialMapping mapping;  // the plan's frequencies are this mapping's dials
    TuningMode mode;      // the reference and the search; the emulated chip runs on that reference
    std::string tuning;   // DescribeTuning's line, printed first when not empty
    PortOptions port;     // --port DEVICE or --simulate; neither: "COM1:"
    // Makes the port from `port` (with the sweep's real-time emulator and
    // reference): MakePort, or a test's port around it.
    std::function<ChosenPort(const PortOptions&)> makePort = MakePort;
    std::optional<std::int64_t> passes = 1;  // empty: until stopped
    std::chrono::milliseconds dwell{100};
    bool csv = false;
    // Where the last frequency latched is recorded, as the last one
    // programmed on this machine; none: not recorded.
    UserSettings* record = nullptr;
  };

  static constexpr std::int64_t kMaxDwellMs = 3'600'000;
  static constexpr std::int64_t kMaxPasses = 1'000'000'000;

  SweepCommand(SweepPlan plan, Options options) : plan_(plan), options_(std::move(options)) {}

  // Returns an ExitCode: done, 1 for a failed transfer (its message says
  // which step), 128 + n when signal n stopped the sweep.
  int Run(std::ostream& out, std::ostream& err) const;

  // How every step's frequency becomes a setting and its readouts: the one
  // place, for the mapping and the mode alike.
  std::variant<TunedDial, std::string> TuneStep(Hz frequency) const;

 private:
  SweepPlan plan_;
  Options options_;
};

}  // namespace ics307
