#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ics307 {

// One value of the settings file, in the INI dialect QSettings reads and
// writes: blanks around it are dropped, "..." quotes keep blanks, ';', ','
// and '=', a backslash starts an escape (\n, \t, \", \\, \x41, \0101, ...;
// any other escaped character is dropped), an unquoted ';' starts a comment
// and an unquoted ',' separates the items of a list. A text that starts
// with '@' is written with a second '@' in front.
struct IniValue {
  enum class Kind {
    Text,      // one text
    List,      // items separated by unquoted commas
    Verbatim,  // a typed form only QSettings knows (@ByteArray(...), @Variant(...)), kept as written
  };
  Kind kind = Kind::Text;
  // Text: the text, decoded. List and Verbatim: the value as written in the
  // file, blanks around it dropped, which is what a person wrote and expects to see.
  std::string text;
  std::vector<std::string> items;  // List: each item, decoded

  static IniValue OfText(std::string text) { return {Kind::Text, std::move(text), {}}; }
};

// Reads `written`, everything after the '=' of a line (a line continued with
// a backslash at its end already joined). False in `quoteClosed` when a
// quote opened in it does not end.
IniValue ReadIniValue(std::string_view written, bool* quoteClosed = nullptr);

// The value as it goes after the '=': a text escaped and quoted where it
// needs it, the items of a list each so and joined with ", ", a verbatim
// value as it was. Bytes that are not UTF-8 are written as U+FFFD.
std::string WriteIniValue(const IniValue& value);

}  // namespace ics307
