#include "rigctl/RigctlCommand.h"

#include <array>

namespace ics307 {
namespace {

using Name = RigctlCommand::Name;
using Vfo = RigctlCommandInfo::Vfo;

struct Spelling {
  char shortForm;  // 0: none
  std::string_view longForm;
  Name name;
  RigctlCommandInfo info;
};

// Hamlib's own letters, long names, argument counts and flags
// (tests/rigctl_parse.c, test_list), in the order of RigctlCommand::Name.
constexpr std::array<Spelling, 17> kSpellings = {{
    {'F', "set_freq", Name::SetFreq, {"set_freq", 1, Vfo::Target, false}},
    {'f', "get_freq", Name::GetFreq, {"get_freq", 0, Vfo::Target, true}},
    {'M', "set_mode", Name::SetMode, {"set_mode", 2, Vfo::Target, false}},
    {'m', "get_mode", Name::GetMode, {"get_mode", 0, Vfo::Target, true}},
    {'V', "set_vfo", Name::SetVfo, {"set_vfo", 1, Vfo::None, false}},
    {'v', "get_vfo", Name::GetVfo, {"get_vfo", 0, Vfo::None, true}},
    {'s', "get_split_vfo", Name::GetSplitVfo, {"get_split_vfo", 0, Vfo::Target, true}},
    {'t', "get_ptt", Name::GetPtt, {"get_ptt", 0, Vfo::Target, true}},
    {0, "chk_vfo", Name::CheckVfo, {"chk_vfo", 0, Vfo::None, false}},
    {0, "dump_state", Name::DumpState, {"dump_state", 0, Vfo::None, true}},
    {0, "dump_caps", Name::DumpCaps, {"dump_caps", 0, Vfo::None, false}},
    {0, "get_powerstat", Name::GetPowerStat, {"get_powerstat", 0, Vfo::None, true}},
    {0, "get_lock_mode", Name::GetLockMode, {"get_lock_mode", 0, Vfo::None, false}},
    {0, "set_lock_mode", Name::SetLockMode, {"set_lock_mode", 1, Vfo::None, false}},
    {0, "get_vfo_info", Name::GetVfoInfo, {"get_vfo_info", 1, Vfo::None, true}},
    {0, "set_vfo_opt", Name::SetVfoOpt, {"set_vfo_opt", 1, Vfo::None, false}},
    {'q', "", Name::Quit, {"quit", 0, Vfo::None, false}},
}};

constexpr RigctlCommandInfo kUnknownInfo{"", 0, Vfo::None, false};

constexpr bool InNameOrder() {
  for (std::size_t i = 0; i < kSpellings.size(); ++i) {
    if (static_cast<std::size_t>(kSpellings[i].name) != i + 1) return false;
  }
  return true;
}
static_assert(InNameOrder(), "kSpellings must follow the order of RigctlCommand::Name");

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsPrefix(char c) { return c == '+' || c == ';' || c == '|' || c == ','; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view WithoutPrefix(std::string_view word) {
  return !word.empty() && IsPrefix(word.front()) ? word.substr(1) : word;
}

// A long name, or a single letter: Hamlib's letters cover nearly the whole
// alphabet, so any letter starts a command even where this server has none.
bool IsCommandWord(std::string_view word) {
  const std::string_view rest = WithoutPrefix(word);
  return (rest.size() >= 2 && rest.front() == '\\') || (rest.size() == 1 && IsLetter(rest.front()));
}

Name Lookup(std::string_view word) {
  if (word == "Q") return Name::Quit;
  for (const Spelling& s : kSpellings) {
    if (word.size() == 1 ? word.front() == s.shortForm
                         : (word.size() >= 2 && word.front() == '\\' &&
                            word.substr(1) == s.longForm)) {
      return s.name;
    }
  }
  return Name::Unknown;
}

bool IsKnownLetter(char c) { return Lookup(std::string_view(&c, 1)) != Name::Unknown; }

// Calls `each` with the prefix and letter of every command of a run: two or
// more letters this server knows, written together, each after an optional
// prefix ("fmv", "+fmv", "f;m"). rigctld reads a line a character at a time,
// so it reads a run as its commands one after another. A word with any other
// character, or a letter this server does not know, is no run: it stays one
// word, so mode and VFO names (USB, VFOA) and gpredict's AOS and LOS are
// never taken apart.
template <class Each>
bool ForEachInRun(std::string_view word, Each each) {
  std::size_t letters = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (IsPrefix(word[i]) && i + 1 < word.size()) ++i;
    if (!IsKnownLetter(word[i])) return false;
    ++letters;
  }
  if (letters < 2) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char prefix = IsPrefix(word[i]) ? word[i++] : 0;
    each(prefix, word.substr(i, 1));
  }
  return true;
}

bool IsRun(std::string_view word) {
  return ForEachInRun(word, [](char, std::string_view) {});
}

// Whether a command has every word it takes: its arguments, and before them
// the VFO it may name. Only then do the letters of a run after it count as
// commands ("F 7074000 fm"); before, the run is one of its arguments
// ("M FM 0" sets FM). What an unknown command takes is unknown: a run after
// it is always its argument.
bool HasAllArguments(const RigctlCommand& command, std::span<const std::string_view> args) {
  if (command.name == Name::Unknown) return false;
  const RigctlCommandInfo& info = InfoOf(command.name);
  auto wanted = static_cast<std::size_t>(info.argCount);
  if (info.vfo == Vfo::Target && !args.empty() && IsOwnVfo(args.front())) ++wanted;
  return args.size() >= wanted;
}

}  // namespace

const RigctlCommandInfo& InfoOf(Name name) {
  // kSpellings lists the commands in the order of Name, after Unknown.
  const auto index = static_cast<std::size_t>(name);
  if (index == 0 || index > kSpellings.size()) return kUnknownInfo;
  return kSpellings[index - 1].info;
}

void RigctlLine::Parse(std::string_view line) {
  words_.clear();
  commands_.clear();
  for (std::size_t i = 0; i < line.size();) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words_.push_back(line.substr(start, i - start));
  }
  // The first word is a command whatever it is, or a run of them; an
  // unknown one takes the words up to the next command with it. The words
  // after a run are the arguments of its last command.
  for (std::size_t w = 0; w < words_.size();) {
    const std::string_view word = words_[w];
    const bool run = ForEachInRun(word, [this](char prefix, std::string_view letter) {
      commands_.push_back({prefix, Lookup(letter), {}});
    });
    if (!run) {
      RigctlCommand command;
      if (IsPrefix(word.front())) command.prefix = word.front();
      command.name = Lookup(WithoutPrefix(word));
      commands_.push_back(command);
    }
    RigctlCommand& last = commands_.back();
    const std::size_t first = ++w;
    const auto argsSoFar = [&] {
      return std::span<const std::string_view>(words_.data() + first, w - first);
    };
    while (w < words_.size() && !IsCommandWord(words_[w]) &&
           !(IsRun(words_[w]) && HasAllArguments(last, argsSoFar()))) {
      ++w;
    }
    last.args = argsSoFar();
  }
}

bool IsOwnVfo(std::string_view name) {
  return name == "VFOA" || name == "currVFO" || name == "VFO" || name == "Main";
}

}  // namespace ics307
