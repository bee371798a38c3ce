#pragma once

#include <iosfwd>
#include <string>

#include "cli/TuningOptions.h"

namespace ics307 {

class UserSettings;

// `ics307 calibrate SET_KHZ MEASURED_KHZ`: the chip was set to SET_KHZ (in
// the run's mode, on its reference) and a frequency counter showed
// MEASURED_KHZ at CLK2. The new reference, the current one x MEASURED / the
// exact CLK2 of the words SET_KHZ gives, is stored in the settings file for
// every later run. `ics307 calibrate --reset` forgets it.
class CalibrateCommand {
 public:
  struct Options {
    bool reset = false;
    std::string setText;       // SET_KHZ as typed
    std::string measuredText;  // MEASURED_KHZ as typed
    TuningOptions::Resolved tuning;  // the mode SET_KHZ was set in
  };

  CalibrateCommand(Options options, UserSettings& settings)
      : options_(std::move(options)), settings_(settings) {}

  // Returns an ExitCode: 2 for a value that cannot be used or a result the
  // chip cannot take (nothing is stored), 1 when the file cannot be written.
  int Run(std::ostream& out, std::ostream& err) const;

  // Why SET_KHZ (`measured` false) or MEASURED_KHZ cannot be used, when the
  // command line could not even be read ("-1" reads as an option): the
  // message and exit code of a refused calibration.
  static int RefuseArgument(std::ostream& err, const std::string& text, bool measured);

 private:
  int Reset(std::ostream& out, std::ostream& err) const;
  int Calibrate(std::ostream& out, std::ostream& err) const;

  Options options_;
  UserSettings& settings_;
};

}  // namespace ics307
