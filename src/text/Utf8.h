#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ics307 {

// What decoding found at the start of a text: one character, bytes that are
// no UTF-8, or the beginning of a character that the text's end cuts off.
struct Utf8Step {
  enum class Kind {
    Character,  // `codePoint`, `length` bytes long (1 to 4)
    // No well-formed UTF-8 starts here: a stray continuation byte, a byte
    // no character starts with (C0, C1, F5..FF), a sequence cut short by a
    // byte that cannot go on with it, an overlong form, a surrogate or a
    // code point above U+10FFFF. `length` (1 to 3) is the lead and the
    // bytes that still fitted; the next byte may start a character.
    Malformed,
    // The text ends inside a character whose bytes so far fit: `length`
    // (0 to 3) is all of the text. Text that arrives in pieces waits for the
    // rest; text that is complete has a malformed end.
    Truncated,
  };

  Kind kind = Kind::Truncated;
  char32_t codePoint = 0;  // Character only
  std::size_t length = 0;
};

// The one UTF-8 decoder: decodes the start of `text` by Unicode's rules of
// well-formed UTF-8 (Table 3-7). The second byte's range rules out overlong
// forms (E0 80..9F, F0 80..8F), surrogates (ED A0..BF) and code points past
// U+10FFFF (F4 90..BF), so a bad sequence is told apart at the byte where it
// goes wrong.
Utf8Step DecodeUtf8(std::string_view text);

// The length of the well-formed UTF-8 sequence that starts `text` (1 to 4
// bytes), or 0 when none does: a stray continuation byte, a sequence cut
// short, an overlong form, a surrogate or a code point above U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text);

// Appends `codePoint` in UTF-8; a surrogate or a value above U+10FFFF
// becomes U+FFFD, the replacement character.
void AppendUtf8(std::string& out, char32_t codePoint);

// `text` with every byte that is not part of well-formed UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace ics307
