/*
 * Checks IsTextLine on a table of named byte strings, expecting it to accept a line of printable
 * UTF-8 with tab and carriage return, and to refuse a line feed, other controls, DEL, C1 controls
 * and malformed UTF-8.
 */
#include "rigctl/TextLine.h"

#include <gtest/gtest.h>

#include <string>

namespace ics307 {
namespace {

// One case: a name shown on failure, the line's bytes, and whether IsTextLine should accept them.
struct LineRow {
  const char* name;
  std::string line;
  bool text;
};

// Where text ends and noise begins: the controls' edges and UTF-8's rules.
TEST(IsTextLine, TakesPrintableUtf8WithBlanksAndRefusesControlsAndBadBytes) {
  // The NUL row passes its length, 2, so the NUL stays in the string.
  const LineRow rows[] = {
      {"command", "F 7074000", true},
      {"empty", "", true},
      {"tab_and_carriage_return", "\tf\r", true},
      {"umlaut", "\xC3\xBC", true},
      {"no_break_space", "\xC2\xA0", true},  // U+00A0, right after the C1 controls
      {"highest_code", "\xF4\x8F\xBF\xBF", true},
      {"nul", std::string("f\0", 2), false},
      {"line_feed", "f\n", false},
      {"unit_separator", "\x1F", false},
      {"escape", "\x1B[A", false},
      {"delete", "f\x7F", false},
      {"first_c1_control", "\xC2\x80", false},
      {"last_c1_control", "\xC2\x9F", false},
      {"latin1", "f\xFF", false},
      {"overlong_slash", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past_the_last_code", "\xF4\x90\x80\x80", false},
      {"cut_off_at_the_end", "F 7074000\xE2\x82", false},
      {"cut_short", "\xE2\x82" "F", false},
  };
  // EXPECT_EQ does not stop the loop, so every row is checked, and each failure names its row.
  for (const LineRow& row : rows) EXPECT_EQ(IsTextLine(row.line), row.text) << row.name;
}

}  // namespace
}  // namespace ics307
