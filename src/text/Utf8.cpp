#include "text/Utf8.h"

namespace ics307 {
namespace {

// How many bytes a character that starts with `lead` takes; 0 for a byte
// that cannot start one (a continuation byte, C0/C1 which only make overlong
// forms, F5..FF which would go past U+10FFFF).
std::size_t LengthFrom(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `byte` may follow `lead` as the second byte of its character.
bool SecondFits(unsigned char lead, unsigned char byte) {
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead == 0xE0) low = 0xA0;   // below: an overlong three-byte form
  if (lead == 0xED) high = 0x9F;  // above: the surrogates D800..DFFF
  if (lead == 0xF0) low = 0x90;   // below: an overlong four-byte form
  if (lead == 0xF4) high = 0x8F;  // above: past U+10FFFF
  return byte >= low && byte <= high;
}

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

}  // namespace

Utf8Step DecodeUtf8(std::string_view text) {
  using Kind = Utf8Step::Kind;
  if (text.empty()) return {Kind::Truncated, 0, 0};
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const std::size_t length = LengthFrom(lead);
  if (length == 0) return {Kind::Malformed, 0, 1};
  if (length == 1) return {Kind::Character, lead, 1};
  char32_t codePoint = lead & (0xFFu >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    if (i == text.size()) return {Kind::Truncated, 0, i};
    const bool fits = i == 1 ? SecondFits(lead, byte(i)) : IsContinuation(byte(i));
    if (!fits) return {Kind::Malformed, 0, i};
    codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
  }
  return {Kind::Character, codePoint, length};
}

std::size_t Utf8SequenceLength(std::string_view text) {
  const Utf8Step step = DecodeUtf8(text);
  return step.kind == Utf8Step::Kind::Character ? step.length : 0;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) codePoint = 0xFFFD;
  const auto put = [&out](char32_t bits) { out += static_cast<char>(bits); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 | (codePoint >> 6));
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 | (codePoint >> 12));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | (codePoint >> 18));
    put(0x80 | ((codePoint >> 12) & 0x3F));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) {
      AppendUtf8(out, 0xFFFD);
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

}  // namespace ics307
