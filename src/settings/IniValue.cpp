#include "settings/IniValue.h"

#include <cstddef>

#include "text/Utf8.h"

namespace ics307 {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
unsigned HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}
bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// One item being read: its text, and how much of it an escape or a quote
// has made part of it for good (blanks after that are dropped at its end).
struct Item {
  std::string text;
  std::size_t kept = 0;

  void Keep() { kept = text.size(); }
  std::string Finished() {
    std::size_t end = text.size();
    while (end > kept && IsBlank(text[end - 1])) --end;
    return text.substr(0, end);
  }
};

// A numeric escape gives one UTF-16 code unit, as QSettings holds
// characters: its digits accumulate in 16 bits.
void AppendCodeUnit(std::string& out, unsigned value) { AppendUtf8(out, static_cast<char32_t>(value & 0xFFFFu)); }

// Reads the escape after a backslash at `at`; returns where reading goes on.
std::size_t ReadEscape(std::string_view s, std::size_t at, Item& item) {
  if (at >= s.size()) return at;  // a lone backslash at the end: nothing
  const char c = s[at];
  switch (c) {
    case 'a': item.text += '\a'; break;
    case 'b': item.text += '\b'; break;
    case 'f': item.text += '\f'; break;
    case 'n': item.text += '\n'; break;
    case 'r': item.text += '\r'; break;
    case 't': item.text += '\t'; break;
    case 'v': item.text += '\v'; break;
    case '"':
    case '\'':
    case '?':
    case '\\': item.text += c; break;
    case 'x': {
      std::size_t next = at + 1;
      unsigned value = 0;
      while (next < s.size() && IsHexDigit(s[next])) value = (value << 4 | HexDigitValue(s[next++])) & 0xFFFFu;
      if (next > at + 1) AppendCodeUnit(item.text, value);
      item.Keep();
      return next;
    }
    default:
      if (IsOctalDigit(c)) {
        std::size_t next = at;
        unsigned value = 0;
        while (next < s.size() && IsOctalDigit(s[next])) {
          value = (value << 3 | static_cast<unsigned>(s[next++] - '0')) & 0xFFFFu;
        }
        AppendCodeUnit(item.text, value);
        item.Keep();
        return next;
      }
      break;  // any other escaped character is dropped with its backslash
  }
  item.Keep();
  return at + 1;
}

std::size_t SkipBlanks(std::string_view s, std::size_t at) {
  while (at < s.size() && IsBlank(s[at])) ++at;
  return at;
}

std::string_view Trimmed(std::string_view s) {
  std::size_t begin = SkipBlanks(s, 0);
  std::size_t end = s.size();
  while (end > begin && IsBlank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

// "@@x" stands for "@x" and "@String(x)" for "x"; the other '@' forms name
// Qt types and are kept as written.
// Taken by reference: GCC 12 at -O3 (the release build) thinks a string
// moved into a parameter may hold uninitialized bytes (-Wmaybe-uninitialized).
IniValue Typed(std::string&& text, std::string_view written) {
  if (text.rfind("@@", 0) == 0) return IniValue::OfText(text.substr(1));
  if (text.rfind("@String(", 0) == 0 && text.back() == ')') {
    return IniValue::OfText(text.substr(8, text.size() - 9));
  }
  const bool typeForm = text.size() > 1 && text[0] == '@' && text.back() == ')' &&
                        text.find('(') != std::string::npos;
  if (typeForm) return {IniValue::Kind::Verbatim, std::string(Trimmed(written)), {}};
  return IniValue::OfText(std::move(text));
}

std::string HexText(unsigned value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return digits;
}

// One text, escaped as QSettings escapes it: control characters by name or
// in hex (a hex digit right after a hex escape is escaped as well, or it
// would be read as part of it), '"' and '\' with a backslash, the rest as
// UTF-8; quoted when it holds ';', ',' or '=' or begins or ends with a blank.
std::string EscapedText(std::string_view text) {
  std::string out;
  bool needsQuotes = false;
  bool escapeHexDigit = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == ';' || c == ',' || c == '=') needsQuotes = true;
    if (escapeHexDigit && IsHexDigit(c)) {
      out += "\\x" + HexText(byte);
      continue;
    }
    escapeHexDigit = false;
    switch (c) {
      case '\0': out += "\\0"; escapeHexDigit = true; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      case '"':
      case '\\':
        out += '\\';
        out += c;
        break;
      default:
        if (byte < 0x20) {
          out += "\\x" + HexText(byte);
          escapeHexDigit = true;
        } else {
          out += c;
        }
    }
  }
  if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) {
    return '"' + out + '"';
  }
  return out;
}

}  // namespace

IniValue ReadIniValue(std::string_view written, bool* quoteClosed) {
  std::vector<std::string> items;
  Item item;
  bool quoted = false;
  std::size_t at = SkipBlanks(written, 0);
  while (at < written.size()) {
    const char c = written[at];
    if (c == '\\') {
      at = ReadEscape(written, at + 1, item);
    } else if (c == '"') {
      quoted = !quoted;
      item.Keep();
      ++at;
      if (!quoted) at = SkipBlanks(written, at);
    } else if (quoted) {
      item.text += c;
      item.Keep();
      ++at;
    } else if (c == ';') {
      break;  // a comment to the end of the line
    } else if (c == ',') {
      items.push_back(item.Finished());
      item = Item{};
      at = SkipBlanks(written, at + 1);
    } else {
      item.text += c;
      if (!IsBlank(c)) item.Keep();
      ++at;
    }
  }
  if (quoteClosed != nullptr) *quoteClosed = !quoted;
  items.push_back(item.Finished());
  if (items.size() == 1) return Typed(std::move(items.front()), written);
  std::string_view text = Trimmed(written);
  if (!quoted) {
    // The comment is no part of what was written.
    std::size_t end = text.size();
    bool inQuotes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\') {
        ++i;
      } else if (text[i] == '"') {
        inQuotes = !inQuotes;
      } else if (text[i] == ';' && !inQuotes) {
        end = i;
        break;
      }
    }
    text = Trimmed(text.substr(0, end));
  }
  return {IniValue::Kind::List, std::string(text), std::move(items)};
}

std::string WriteIniValue(const IniValue& value) {
  switch (value.kind) {
    case IniValue::Kind::Verbatim: return value.text;
    case IniValue::Kind::List: {
      std::string out;
      for (std::size_t i = 0; i < value.items.size(); ++i) {
        if (i != 0) out += ", ";
        out += EscapedText(ValidUtf8(value.items[i]));
      }
      return out;
    }
    case IniValue::Kind::Text: break;
  }
  const std::string text = ValidUtf8(value.text);
  return EscapedText(!text.empty() && text.front() == '@' ? '@' + text : text);
}

}  // namespace ics307
