#include "text/CommandLine.h"

#include <algorithm>
#include <sstream>

namespace ics307 {
namespace {

constexpr std::size_t kHelpWidth = 79;  // columns a terminal shows without wrapping

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Names(const CommandLine::Option& option) {
  std::string names = option.shortName != '\0' ? std::string("-") + option.shortName + ", --" : "--";
  names += option.name;
  if (!option.valueName.empty()) names += " <" + option.valueName + ">";
  return names;
}

// `text` broken at blanks into lines of at most `width` characters (a longer
// word keeps a line of its own).
std::vector<std::string> Wrapped(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string line;
  for (std::string word; words >> word;) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void AppendEntry(std::string& help, const std::string& names, const std::string& description,
                 std::size_t column) {
  const std::string indent(2 + column + 2, ' ');
  help += "  " + names + std::string(column - names.size(), ' ') + "  ";
  const std::vector<std::string> lines = Wrapped(description, kHelpWidth - indent.size());
  for (std::size_t i = 0; i < lines.size(); ++i) help += (i == 0 ? "" : indent) + lines[i] + '\n';
  if (lines.empty()) help += '\n';
}

}  // namespace

CommandLine::CommandLine(std::vector<Option> options, const std::vector<std::string>& arguments)
    : options_(std::move(options)) {
  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      positional_.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument[1] == '-') {
      ReadLong(arguments, i);
    } else if (IsDigit(argument[1])) {
      if (!negativeArgument_) negativeArgument_ = positional_.size();
      positional_.push_back(argument);
    } else {
      ReadShort(argument);
    }
  }
}

// "--name", "--name=value", or "--name" and the value in the next argument.
void CommandLine::ReadLong(const std::vector<std::string>& arguments, std::size_t& index) {
  const std::string& argument = arguments[index];
  const std::size_t assign = argument.find('=');
  const std::string name = argument.substr(2, assign == std::string::npos ? std::string::npos : assign - 2);
  const Option* option = Find(name);
  if (option == nullptr) {
    unknown_.push_back(name);
    return;
  }
  if (option->valueName.empty()) {
    if (assign != std::string::npos) {
      error_ = "Unexpected value after '" + argument.substr(0, assign) + "'.";
      return;
    }
    values_[name].emplace_back();
  } else if (assign != std::string::npos) {
    values_[name].push_back(argument.substr(assign + 1));
  } else if (index + 1 < arguments.size()) {
    values_[name].push_back(arguments[++index]);
  } else {
    error_ = "Missing value after '" + argument + "'.";
  }
}

// "-h", "-vh": a bundle of short switches, each one character.
void CommandLine::ReadShort(const std::string& argument) {
  for (std::size_t pos = 1; pos < argument.size(); ++pos) {
    const Option* option = FindShort(argument[pos]);
    if (option == nullptr) {
      unknown_.emplace_back(1, argument[pos]);
      continue;
    }
    if (pos + 1 < argument.size() && argument[pos + 1] == '=') {
      error_ = "Unexpected value after '" + argument.substr(0, pos + 1) + "'.";
      return;
    }
    values_[option->name].emplace_back();
  }
}

const CommandLine::Option* CommandLine::Find(const std::string& name) const {
  const auto it = std::find_if(options_.begin(), options_.end(),
                               [&](const Option& o) { return o.name == name; });
  return it == options_.end() ? nullptr : &*it;
}

// Short names are for switches only: none of ics307's options with a value has one.
const CommandLine::Option* CommandLine::FindShort(char name) const {
  const auto it = std::find_if(options_.begin(), options_.end(), [&](const Option& o) {
    return o.shortName == name && o.valueName.empty();
  });
  return it == options_.end() ? nullptr : &*it;
}

std::string CommandLine::error() const {
  if (!error_.empty()) return error_;
  if (unknown_.size() == 1) return "Unknown option '" + unknown_.front() + "'.";
  if (unknown_.empty()) return {};
  std::string names;
  for (const std::string& name : unknown_) names += (names.empty() ? "" : ", ") + name;
  return "Unknown options: " + names + ".";
}

std::string CommandLine::value(const std::string& name) const {
  const auto it = values_.find(name);
  return it == values_.end() ? std::string() : it->second.back();
}

std::string CommandLine::OptionsHelp(
    const std::vector<std::pair<std::string, std::string>>& arguments) const {
  std::size_t column = 0;
  for (const Option& option : options_) column = std::max(column, Names(option).size());
  for (const auto& argument : arguments) column = std::max(column, argument.first.size());
  std::string help = "Options:\n";
  for (const Option& option : options_) AppendEntry(help, Names(option), option.description, column);
  help += "\nArguments:\n";
  for (const auto& [name, description] : arguments) AppendEntry(help, name, description, column);
  return help;
}

}  // namespace ics307
