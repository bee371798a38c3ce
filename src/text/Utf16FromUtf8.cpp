#include "text/Utf16FromUtf8.h"

#include <cstdint>

namespace ics307 {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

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

// The range the byte after `lead` must lie in: it rules out overlong forms
// (E0 80..9F, F0 80..8F), surrogates (ED A0..BF) and values past U+10FFFF
// (F4 90..BF) at the second byte already, so a bad sequence ends there.
bool SecondFits(unsigned char lead, unsigned char second) {
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  return second >= low && second <= high;
}

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

void Append(std::u16string& out, std::uint32_t code) {
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }
}

}  // namespace

std::u16string Utf16FromUtf8::Take(std::string_view bytes) {
  std::string text = std::move(waiting_);
  waiting_.clear();
  text.append(bytes);
  std::u16string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = LengthFrom(lead);
    if (length == 0) {
      out.push_back(kReplacement);
      ++at;
      continue;
    }
    if (length == 1) {
      out.push_back(static_cast<char16_t>(lead));
      ++at;
      continue;
    }
    // As many of the following bytes as belong to this character.
    std::size_t fitting = 1;
    while (fitting < length && at + fitting < text.size()) {
      const auto next = static_cast<unsigned char>(text[at + fitting]);
      const bool fits = fitting == 1 ? SecondFits(lead, next) : IsContinuation(next);
      if (!fits) break;
      ++fitting;
    }
    if (fitting == length) {
      std::uint32_t code = lead & (0xFF >> (length + 1));
      for (std::size_t i = 1; i < length; ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
      }
      Append(out, code);
      at += length;
    } else if (at + fitting == text.size()) {
      waiting_ = text.substr(at);  // the rest comes with the next piece
      break;
    } else {
      out.push_back(kReplacement);  // cut short by a byte that is no part of it
      at += fitting;
    }
  }
  return out;
}

std::u16string Utf16FromUtf8::Finish() {
  if (waiting_.empty()) return {};
  waiting_.clear();
  return std::u16string(1, kReplacement);
}

}  // namespace ics307
