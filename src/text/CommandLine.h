#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ics307 {

// The options and arguments of one command line, read the way users' scripts
// have always written them for ics307:
// - `--name=value` and `--name value` (the next argument is the value,
//   whatever it looks like: `--listen --simulate` listens on "--simulate");
// - short switches, alone or bundled (`-h`, `-vh`);
// - options anywhere, before, between and after the arguments, repeated at
//   will (the last value counts);
// - `--` ends the options; `-` alone is an argument.
// An argument that starts with '-' and a digit ("-5") is no option but a
// negative number where none belongs; it is kept in place and reported as
// such, since the command knows best what it stood for.
// Every text is bytes as the system gave them; nothing is decoded.
class CommandLine {
 public:
  struct Option {
    std::string name;       // "port": given as --port
    char shortName = '\0';  // 'h': given as -h; none: '\0'
    std::string valueName;  // "DEVICE": takes a value; empty: a switch
    std::string description;
  };

  // `arguments` starts with the program's name, which is skipped.
  CommandLine(std::vector<Option> options, const std::vector<std::string>& arguments);

  // Whether the line could be read; if not, error() says why.
  bool ok() const { return !negativeArgument_ && error_.empty() && unknown_.empty(); }
  // Why not, in the words ics307 has always used: "Unknown option 'bogus'.",
  // "Unknown options: j, s.", "Missing value after '--port'.", "Unexpected
  // value after '--json'.". Empty when the only fault is a negative number.
  std::string error() const;

  bool isSet(const std::string& name) const { return values_.count(name) != 0; }
  // The last value given; empty when the option was not given.
  std::string value(const std::string& name) const;

  // The arguments that are no options, in order; a negative number that
  // stood where an option could (not after `--`) is among them.
  const std::vector<std::string>& positional() const { return positional_; }
  // The index in positional() of the first such negative number, if any.
  std::optional<std::size_t> negativeArgument() const { return negativeArgument_; }

  // The end of --help: "Options:" with one entry per option, then
  // "Arguments:" with `arguments` (name, description), every description
  // wrapped beside the names in one column, lines within 79 characters.
  std::string OptionsHelp(const std::vector<std::pair<std::string, std::string>>& arguments) const;

 private:
  const Option* Find(const std::string& name) const;
  const Option* FindShort(char name) const;
  void ReadLong(const std::vector<std::string>& arguments, std::size_t& index);
  void ReadShort(const std::string& argument);

  std::vector<Option> options_;
  std::map<std::string, std::vector<std::string>> values_;  // by long name, every value given
  std::vector<std::string> positional_;
  std::optional<std::size_t> negativeArgument_;
  std::vector<std::string> unknown_;  // names as typed, without the dashes
  std::string error_;                 // the last missing or unexpected value
};

}  // namespace ics307
