#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ics307 {

class UserSettings;

// `ics307 memory store NAME KHZ [--fine]`, `ics307 memory list` and
// `ics307 memory delete NAME`: the user's named frequencies in the settings
// file, which set, plan and serve --start-khz take wherever a frequency goes.
class MemoryCommand {
 public:
  struct Options {
    std::vector<std::string> arguments;  // after "memory": the action and its operands
    bool fine = false;                   // --fine: KHZ may carry decimals, and the memory tunes fine
  };

  MemoryCommand(Options options, UserSettings& settings)
      : options_(std::move(options)), settings_(settings) {}

  // Returns an ExitCode: 2 for a bad name or value (outside the range, or
  // under a stored dial mapping the dial range), a 201st memory, an unknown
  // name (with close names) or stored memories that cannot be used; 1 when
  // the file cannot be written or its stored mapping cannot be used.
  int Run(std::ostream& out, std::ostream& err) const;

 private:
  int Store(std::ostream& out, std::ostream& err) const;
  int List(std::ostream& out, std::ostream& err) const;
  int Delete(std::ostream& out, std::ostream& err) const;

  Options options_;
  UserSettings& settings_;
};

}  // namespace ics307
