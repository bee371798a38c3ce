#include "text/QuotedText.h"

#include <gtest/gtest.h>

#include <string>

namespace ics307 {
namespace {

struct QuoteRow {
  std::string in;
  std::string out;
};

TEST(QuotedText, ShowsEveryByteThatIsNotPrintableAsciiAsHex) {
  const QuoteRow rows[] = {
      {"/dev/ttyUSB0", "\"/dev/ttyUSB0\""},
      {"", "\"\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\x1b[31mred", "\"\\x1B[31mred\""},         // a terminal escape stays inert
      {std::string("caf\xe9", 4), "\"caf\\xE9\""},  // Latin-1, not UTF-8
      {std::string("a\0b", 3), "\"a\\x00b\""},
      {"\x7f", "\"\\x7F\""},
  };
  for (const QuoteRow& row : rows) EXPECT_EQ(QuotedText(row.in), row.out) << row.out;
}

// A name with backslashes reads as typed; a backslash that could be taken
// for the start of an escape is written as one.
TEST(QuotedNameText, ShowsBackslashesAsTypedAndEveryOtherByteAsQuotedTextDoes) {
  const QuoteRow rows[] = {
      {"\\\\.\\COM12", "\"\\\\.\\COM12\""},
      {"C:\\Users\\Jörg", "\"C:\\Users\\J\\xC3\\xB6rg\""},
      {"a\\xb", "\"a\\x5Cxb\""},       // not the byte 0xB
      {"a\\\"b", "\"a\\x5C\\\"b\""},  // not an escaped quote
      {"dir\\", "\"dir\\x5C\""},       // not an escaped closing quote
      {"a\\\\b", "\"a\\\\b\""},
      {"\\\x1b[2J", "\"\\\\x1B[2J\""},  // a backslash, then the escape character
      {"/dev/ttyUSB0", "\"/dev/ttyUSB0\""},
      {"a\"b", "\"a\\\"b\""},
  };
  for (const QuoteRow& row : rows) EXPECT_EQ(QuotedNameText(row.in), row.out) << row.out;
  EXPECT_EQ(QuotedNameText(std::string(50, '\\'), 4), "\"\\\\\\\\...\"");
}

TEST(QuotedText, CutsLongTextAfterTheLimit) {
  EXPECT_EQ(QuotedText(std::string(50, 'x'), 4), "\"xxxx...\"");
  EXPECT_EQ(QuotedText("xxxx", 4), "\"xxxx\"");
}

}  // namespace
}  // namespace ics307
