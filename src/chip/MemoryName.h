#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ics307 {

// A memory's name: 1 to 32 ASCII letters, digits, '-', '_' and '.',
// starting with a letter ("ft8-40m", "WSPR.20"). Names are compared without
// regard to ASCII case ("FT8" names the memory "ft8") and kept as first
// written. A frequency starts with a digit, so a text that starts with a
// letter is always meant as a name.
inline constexpr std::size_t kMaxMemoryNameLength = 32;

bool IsMemoryName(std::string_view text);

// Whether `text` starts with an ASCII letter: a name, never a frequency.
bool StartsLikeMemoryName(std::string_view text);

// The two names are the same but for ASCII case.
bool SameMemoryName(std::string_view a, std::string_view b);

// The rule in English: "a memory name has 1 to 32 characters: ASCII
// letters, digits, '-', '_' and '.', the first a letter".
std::string MemoryNameRuleText();

// `text` quoted, said to be no memory name, and the rule.
std::string BadMemoryNameMessage(std::string_view text);

}  // namespace ics307
