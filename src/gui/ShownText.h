#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ics307 {

// Whether a code point can stand in a line of the window as it is: not a
// control character (C0, DEL, C1), not a format character (soft hyphen,
// zero-width and bidi controls, the byte order mark, ...), no surrogate,
// private-use character or noncharacter, and no line or paragraph separator.
bool IsShownCodePoint(char32_t c);

// A name from outside as the window shows it (see ShownName).
std::string ShownNameText(std::string_view bytes);

// A text from outside as a message quotes it: characters that cannot be
// shown as blanks, bytes that are not UTF-8 as U+FFFD, cut after
// `maxCharacters` characters with "…", so the status line keeps to its band.
std::string ShownQuote(std::string_view text, std::size_t maxCharacters);

// The UTF-8 text's characters (code points), for cutting and measuring.
std::size_t CharacterCount(std::string_view utf8);

// The first `count` characters of the UTF-8 text.
std::string FirstCharacters(std::string_view utf8, std::size_t count);

}  // namespace ics307
