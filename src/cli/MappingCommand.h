#pragma once

#include <iosfwd>

#include "settings/MappingChoice.h"

namespace ics307 {

class UserSettings;

// `ics307 mapping`: the dial mapping stored in the settings file, CLK2 =
// multiplier x (dial + offset), which every later run takes. Without
// options it prints the stored mapping in one line; --offset-khz and
// --multiplier store the parts given and keep the other; --reset removes
// both. A stored preset (f1, f2) that falls outside the new dial range is
// warned of: the window marks it, and serve does not start on it.
class MappingCommand {
 public:
  struct Options {
    MappingOverrides given;  // the parts to store, unchecked
    bool reset = false;
  };

  MappingCommand(Options options, UserSettings& settings)
      : options_(std::move(options)), settings_(settings) {}

  // Returns an ExitCode: 2 for a part not of its form or a mapping without
  // dial range (nothing is stored), 1 when the stored mapping cannot be used
  // or the file cannot be written.
  int Run(std::ostream& out, std::ostream& err) const;

 private:
  int Show(std::ostream& out, std::ostream& err) const;
  int Store(std::ostream& out, std::ostream& err) const;
  int Reset(std::ostream& out, std::ostream& err) const;

  Options options_;
  UserSettings& settings_;
};

}  // namespace ics307
