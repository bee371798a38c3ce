#include "gui/ShownText.h"

#include <array>
#include <cstdint>
#include <utility>

#include "text/Utf8.h"

namespace ics307 {
namespace {

// Unicode's format characters (general category Cf), as ranges.
constexpr std::array<std::pair<char32_t, char32_t>, 19> kFormat{{
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
}};

// One character decoded from the start of `text`; `length` 0 when the
// bytes there are no well-formed UTF-8.
struct Decoded {
  char32_t c = 0;
  std::size_t length = 0;
};

Decoded DecodeFirst(std::string_view text) {
  const Utf8Step step = DecodeUtf8(text);
  // Every result other than a whole character returns length 0, which the callers take as bytes
  // that are not UTF-8.
  if (step.kind != Utf8Step::Kind::Character) return {};
  return {step.codePoint, step.length};
}

// Upper-case hexadecimal digits, at least `digits` of them.
std::string Hex(std::uint32_t value, std::size_t digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // Digits are put in front from the lowest nibble up, so value 0 gives "" before padding.
  // Hex(0x5, 2) gives "05", and Hex(0x1D173, 4) gives "1D173": the minimum never cuts digits.
  for (; value != 0; value >>= 4) text.insert(text.begin(), kDigits[value & 0xF]);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

// \xNN for a byte or a character below 256, \uNNNN above.
std::string Escaped(char32_t c) {
  if (c < 0x100) return "\\x" + Hex(c, 2);
  return "\\u" + Hex(c, 4);
}

// Byte by byte: printable ASCII as is, everything else as \xNN.
std::string ShownBytes(std::string_view bytes) {
  std::string shown;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte >= 0x20 && byte < 0x7F ? std::string(1, c) : Escaped(byte);
  }
  return shown;
}

}  // namespace

bool IsShownCodePoint(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;        // C0, DEL, C1
  if (c >= 0xD800 && c <= 0xDFFF) return false;                 // surrogates
  if (c >= 0xE000 && c <= 0xF8FF) return false;                 // private use
  // Planes 15 and 16, and any value above them.
  if (c >= 0xF0000) return false;                               // private use planes
  if (c >= 0xFDD0 && c <= 0xFDEF) return false;                 // noncharacters
  // Catches the last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE.
  if ((c & 0xFFFE) == 0xFFFE) return false;                     // U+xFFFE, U+xFFFF
  if (c == 0x2028 || c == 0x2029) return false;                 // line, paragraph separator
  for (const auto& [first, last] : kFormat) {
    if (c >= first && c <= last) return false;
  }
  return true;
}

std::string ShownNameText(std::string_view bytes) {
  std::string shown;
  for (std::string_view rest = bytes; !rest.empty();) {
    const Decoded d = DecodeFirst(rest);
    // A single bad byte throws away what was built and escapes the whole input byte by byte, so
    // even its well-formed non-ASCII characters then show as \xNN per byte.
    if (d.length == 0) return ShownBytes(bytes);
    if (IsShownCodePoint(d.c)) {
      shown += rest.substr(0, d.length);
    } else {
      shown += Escaped(d.c);
    }
    rest.remove_prefix(d.length);
  }
  return shown;
}

std::string ShownQuote(std::string_view text, std::size_t maxCharacters) {
  std::string shown;
  std::size_t count = 0;
  for (std::string_view rest = text; !rest.empty(); ++count) {
    // The cut is made only when text is still left. With 12 allowed, a 12-character text comes
    // back whole, and a 15-character text comes back as its first 12 characters plus "…". With 0
    // allowed, any non-empty text gives just "…".
    if (count == maxCharacters) return shown + "…";
    const Decoded d = DecodeFirst(rest);
    if (d.length == 0) {
      // Each bad byte becomes its own U+FFFD and counts as one character toward the cut.
      AppendUtf8(shown, 0xFFFD);
      rest.remove_prefix(1);
      continue;
    }
    if (IsShownCodePoint(d.c)) {
      shown += rest.substr(0, d.length);
    } else {
      shown += ' ';
    }
    rest.remove_prefix(d.length);
  }
  return shown;
}

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (char c : utf8) {
    // Empty text gives 0. A continuation byte without a lead byte adds nothing.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::string FirstCharacters(std::string_view utf8, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // The cut falls at the lead byte of character count+1. For "äb" and count 1, the 'b' at index
    // 2 is that lead byte, so "ä" is returned. Count 0 gives "", and a text with fewer characters
    // comes back whole.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && seen++ == count) {
      return std::string(utf8.substr(0, i));
    }
  }
  return std::string(utf8);
}

}  // namespace ics307
