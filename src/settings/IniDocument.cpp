/*
 * Turns the settings file's bytes into groups of entries and writes them back as text. Read
 * rejects a UTF-16 byte order mark, checks every byte with CheckBytes, joins continued physical
 * lines with LogicalLines, and sorts each line into a header, a comment or a key=value entry whose
 * value goes through ReadIniValue. Groups and entries are kept in maps by decoded name, each with
 * the spelling it was first written with, so Text can emit them sorted and with their original
 * escapes. Set, Remove and RemoveGroup change those maps in place.
 */
#include "settings/IniDocument.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "text/Utf8.h"

namespace ics307 {
namespace {

// A header with this name is read as the nameless group, and Text writes the nameless group under
// it.
constexpr std::string_view kGeneral = "General";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A number of `digits` hex digits at `at`, or nothing.
std::optional<char32_t> HexNumber(std::string_view s, std::size_t at, std::size_t digits) {
  // The room for all digits is checked first: with "a%4" (size 3), at 2 and 2 digits gives 4 > 3,
  // so nothing is read past the end.
  if (at + digits > s.size()) return std::nullopt;
  char32_t value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    const int digit = HexValue(s[i]);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<char32_t>(digit);
  }
  return value;
}

// A key or group as QSettings escapes it: %XX and %UXXXX for characters
// outside letters, digits, '_', '-' and '.', and '\' for '/'.
std::string DecodedName(std::string_view written) {
  // "a%20b" decodes to "a b": the %20 is read as 0x20 and appended as UTF-8. A '%' not followed by
  // valid hex digits is kept as it stands.
  std::string name;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const char c = written[i];
    if (c == '\\') {
      name += '/';
    } else if (c == '%' && i + 1 < written.size() && written[i + 1] == 'U') {
      if (const auto unit = HexNumber(written, i + 2, 4)) {
        AppendUtf8(name, *unit);
        // Skips the 'U' and the four digits; the loop's ++i then moves past the last digit.
        i += 5;
      } else {
        name += c;
      }
    } else if (c == '%') {
      if (const auto byte = HexNumber(written, i + 1, 2)) {
        AppendUtf8(name, *byte);
        i += 2;
      } else {
        name += c;
      }
    } else {
      name += c;
    }
  }
  return name;
}

// A key as it is written: '/' as a backslash, as QSettings writes the keys of an
// array's entries. The program's keys hold nothing else that needs escaping.
std::string WrittenKey(std::string_view key) {
  std::string written(key);
  for (char& c : written) {
    if (c == '/') c = '\\';
  }
  return written;
}

// Tab, LF and CR are the only bytes below 0x20 let through; CheckBytes tests for NUL first, so NUL
// gets its own kind of problem.
bool IsControl(unsigned char byte) {
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// The first thing that makes `bytes` no UTF-8 text of printable lines.
std::optional<IniProblem> CheckBytes(std::string_view bytes) {
  int line = 1;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0) return IniProblem{IniProblem::Kind::NulBytes, line};
    if (IsControl(byte)) return IniProblem{IniProblem::Kind::ControlCharacter, line};
    // LF counts a line, and so does a CR not followed by LF, so CR LF counts once and the reported
    // number matches the line an editor shows.
    if (byte == '\n' || (byte == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n'))) ++line;
    const std::size_t length = Utf8SequenceLength(bytes.substr(at));
    // A length of 0 marks bytes that are no UTF-8 sequence; any other length moves past the whole
    // character.
    if (length == 0) return IniProblem{IniProblem::Kind::NotUtf8, line};
    at += length;
  }
  return std::nullopt;
}

struct Line {
  std::string text;
  int number = 0;  // of its first physical line
};

// A backslash that escapes nothing ends the line: the next one continues it.
bool Continues(std::string_view line) {
  // "a\\" ends in two backslashes, which escape each other, so it does not continue; "a\\\" ends
  // in three and does.
  std::size_t backslashes = 0;
  while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

std::vector<Line> LogicalLines(std::string_view text) {
  std::vector<Line> lines;
  bool continuing = false;
  int number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view physical = text.substr(at, end - at);
    at = end;
    if (at < text.size() && text[at] == '\r') {
      ++at;
      if (at < text.size() && text[at] == '\n') ++at;  // CR LF
    } else if (at < text.size()) {
      ++at;  // LF
    }
    ++number;
    const bool continues = Continues(physical);
    // Only the one continuing backslash is dropped; the next physical line is appended to this
    // one, which keeps its first line's number.
    if (continues) physical.remove_suffix(1);
    if (continuing) {
      lines.back().text += physical;
    } else {
      lines.push_back({std::string(physical), number});
    }
    continuing = continues;
  }
  return lines;
}

}  // namespace

std::variant<IniDocument, IniProblem> IniDocument::Read(std::string_view bytes) {
  const auto starts = [&bytes](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) return IniProblem{IniProblem::Kind::Utf16, 1};
  if (starts("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // The whole text is checked before any line is parsed, so one bad byte anywhere rejects the file
  // and nothing is half read.
  if (const auto problem = CheckBytes(bytes)) return *problem;

  IniDocument document;
  std::string group;
  for (const Line& line : LogicalLines(bytes)) {
    const std::string_view text = Trimmed(line.text);
    if (text.empty() || text.front() == ';' || text.front() == '#') continue;
    if (text.front() == '[') {
      // A header must close on its own line: "[abc" fails with its line number.
      if (text.back() != ']' || text.size() < 2) return IniProblem{IniProblem::Kind::NotAnIniLine, line.number};
      const std::string_view written = Trimmed(text.substr(1, text.size() - 2));
      // "[a%20b]" and "[a b]" decode to the same group. The first spelling seen is the one Text
      // writes back.
      group = written == kGeneral ? std::string() : DecodedName(written);
      Group& g = document.groups_[group];
      if (g.writtenName.empty()) g.writtenName = std::string(written);
      continue;
    }
    const std::size_t equals = text.find('=');
    // A line without '=', or with nothing before it ("abc", "=x"), is no INI line. A key that is
    // present means equals is found, so equals + 1 below is in range.
    const std::string_view key = equals == std::string_view::npos ? std::string_view() : Trimmed(text.substr(0, equals));
    if (key.empty()) return IniProblem{IniProblem::Kind::NotAnIniLine, line.number};
    bool quoteClosed = true;
    IniValue value = ReadIniValue(text.substr(equals + 1), &quoteClosed);
    if (!quoteClosed) return IniProblem{IniProblem::Kind::OpenQuote, line.number};
    // A later line with the same key wins, as in QSettings.
    document.groups_[group].entries[DecodedName(key)] = Entry{std::string(key), std::move(value)};
  }
  return document;
}

const IniValue* IniDocument::Find(std::string_view group, std::string_view key) const {
  const auto g = groups_.find(group);
  if (g == groups_.end()) return nullptr;
  const auto e = g->second.entries.find(key);
  return e == g->second.entries.end() ? nullptr : &e->second.value;
}

void IniDocument::Set(std::string_view group, std::string_view key, std::string text) {
  Group& g = groups_[std::string(group)];
  // A group or key first made here keeps the spelling given, with '/' in a key written as a
  // backslash; one read from the file keeps its own spelling.
  if (g.writtenName.empty()) g.writtenName = std::string(group);
  Entry& entry = g.entries[std::string(key)];
  if (entry.writtenKey.empty()) entry.writtenKey = WrittenKey(key);
  entry.value = IniValue::OfText(std::move(text));
}

void IniDocument::Remove(std::string_view group, std::string_view key) {
  const auto g = groups_.find(group);
  if (g == groups_.end()) return;
  const auto e = g->second.entries.find(key);
  // Removing a group's last key leaves the group empty; Text skips it.
  if (e != g->second.entries.end()) g->second.entries.erase(e);
}

void IniDocument::RemoveGroup(std::string_view group) {
  const auto g = groups_.find(group);
  if (g != groups_.end()) groups_.erase(g);
}

std::string IniDocument::Text(std::string_view lineEnd) const {
  std::string text;
  for (const auto& [name, group] : groups_) {
    // An empty group writes nothing. The map puts the nameless group first, since "" sorts before
    // every other name.
    if (group.entries.empty()) continue;
    // The blank line goes between groups only, never before the first or after the last.
    if (!text.empty()) text += lineEnd;
    text += '[';
    text += name.empty() ? std::string(kGeneral) : group.writtenName;
    text += ']';
    text += lineEnd;
    for (const auto& [key, entry] : group.entries) {
      text += entry.writtenKey;
      text += '=';
      text += WriteIniValue(entry.value);
      text += lineEnd;
    }
  }
  return text;
}

}  // namespace ics307
