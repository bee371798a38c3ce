#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace ics307 {

class UserSettings;

// The ics307 command line: plan, table, set, sweep, serve, ports, calibrate and
// mapping.
// Parses the arguments (the first one is the program's name), runs the
// command and returns an ExitCode; it never ends the process itself, so it
// can run inside tests.
//
// Arguments are bytes to the system, and a device path or a value need not
// be UTF-8: each one is kept exactly as it was typed (on Windows, the wide
// command line in UTF-8; see ProgramArguments).
class Cli {
 public:
  // On the user's settings file, which holds the stored calibration.
  Cli() = default;
  // On another settings file (tests).
  explicit Cli(std::string settingsFile) : settingsFile_(std::move(settingsFile)) {}

  int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) const;

 private:
  std::unique_ptr<UserSettings> OpenSettings() const;

  std::string settingsFile_;  // empty: the user's own
};

}  // namespace ics307
