#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ics307 {

// Text from outside (an argument, a device name) as it can be shown on a
// terminal safely: in double quotes, printable ASCII as is, '"' and '\' with
// a backslash, every other byte as \xNN (so escape sequences and bytes that
// are not UTF-8 show as what they are), cut with "..." after `maxChars`
// characters so one bad argument cannot flood a terminal.
std::string QuotedText(std::string_view text, std::size_t maxChars = 40);

// The same for a name a user types with backslashes, a Windows port's
// ("\\.\COM12") or path's: a backslash shows as itself, and as \x5C only
// where it would read as the start of \xNN or \" (before 'x' or '"', and
// as the last character), so that the text stays what was typed and every
// byte can still be told.
std::string QuotedNameText(std::string_view text, std::size_t maxChars = 40);

}  // namespace ics307
