#include "text/Utf16FromUtf8.h"

#include <cstdint>
#include <utility>

#include "text/Utf8.h"

namespace ics307 {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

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
  for (std::string_view rest = text; !rest.empty();) {
    const Utf8Step step = DecodeUtf8(rest);
    if (step.kind == Utf8Step::Kind::Truncated) {
      waiting_ = std::string(rest);  // the rest comes with the next piece
      break;
    }
    if (step.kind == Utf8Step::Kind::Character) {
      Append(out, step.codePoint);
    } else {
      out.push_back(kReplacement);  // one for the lead and the bytes that fitted it
    }
    rest.remove_prefix(step.length);
  }
  return out;
}

std::u16string Utf16FromUtf8::Finish() {
  if (waiting_.empty()) return {};
  waiting_.clear();
  return std::u16string(1, kReplacement);
}

}  // namespace ics307
