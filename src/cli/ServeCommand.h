#pragma once

#include <iosfwd>
#include <optional>

#include "serial/PortFactory.h"
#include "rigctld/ListenAddress.h"
#include "chip/DialMapping.h"
#include "chip/Frequency.h"
#include "chip/TuningMode.h"

namespace ics307 {

class UserSettings;

// `ics307 serve`: answers radio programs in Hamlib's rigctld protocol (NET
// rigctl, model 2) and programs the chip for every frequency they set that
// changes its word, until SIGINT, SIGTERM or SIGHUP. Prints one line saying
// where it listens, logs every client, every transfer and every run of
// unchanged sets to `err`, programs a start frequency once the port is open,
// and on a stop lets a running transfer finish, closes the clients and then
// the port, and records the last frequency programmed.
class ServeCommand {
 public:
  struct Options {
    PortOptions port;      // --port DEVICE or --simulate; neither: "COM1:"
    ListenAddress listen;  // --listen HOST:PORT; 127.0.0.1:4532 by default
    TuningMode mode;       // --fine, --reference-khz or the stored calibration
    // --offset-khz, --multiplier or the stored mapping: clients speak the dial.
    DialMapping mapping;
    // What is programmed once the port is open, a dial: --start-khz (within
    // the dial range), else the last frequency programmed here (the settings
    // file), else the f1 preset, each passed over when outside the dial range.
    std::optional<KHz> startKHz;
    bool noStart = false;  // --no-start: nothing at start; `f` answers that frequency all the same
    // --always-send: a set whose word the chip has already is sent all the
    // same (a chip whose power may drop); by default it is answered at once.
    bool alwaysSend = false;
    // The settings file: the start frequency, and the last frequency
    // programmed, recorded when the server ends (not with --simulate,
    // whose chip is not the one on the port). None: nothing read or recorded.
    UserSettings* settings = nullptr;
  };

  explicit ServeCommand(Options options) : options_(std::move(options)) {}

  // Returns an ExitCode: 0 after a stop, 1 when it cannot listen.
  int Run(std::ostream& out, std::ostream& err) const;

 private:
  Options options_;
};

}  // namespace ics307
