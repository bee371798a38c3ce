#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ics307 {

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
