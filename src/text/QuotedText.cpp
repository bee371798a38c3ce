#include "text/QuotedText.h"

namespace ics307 {
namespace {

std::string Quoted(std::string_view text, std::size_t maxChars, bool backslashAsTyped) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto hex = [](std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  };
  std::string quoted = "\"";
  std::size_t shown = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (shown == maxChars) {
      quoted += "...";
      break;
    }
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' && backslashAsTyped) {
      // As itself, unless it would read as the start of "\xNN" or "\"",
      // or stand before the closing quote.
      const char next = i + 1 < text.size() ? text[i + 1] : '"';
      if (next == 'x' || next == '"') {
        hex(quoted, byte);
      } else {
        quoted += c;
      }
    } else if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      quoted += c;
    } else {
      hex(quoted, byte);
    }
    ++shown;
  }
  quoted += '"';
  return quoted;
}

}  // namespace

std::string QuotedText(std::string_view text, std::size_t maxChars) {
  return Quoted(text, maxChars, false);
}

std::string QuotedNameText(std::string_view text, std::size_t maxChars) {
  return Quoted(text, maxChars, true);
}

}  // namespace ics307
