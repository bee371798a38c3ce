// Values of the settings file read and written as QSettings (Qt 6.4) reads
// and writes them: every expectation here is what QSettings gave for the
// same text.
#include "settings/IniValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ics307 {
namespace {

// One expected item is checked as a Text value; two or more are checked as a List, item by item.
struct ReadRow {
  const char* written;  // after the '='
  std::vector<std::string> items;  // one item: a text
};

TEST(IniValue, ReadsWhatQSettingsRead) {
  const ReadRow rows[] = {
      {"a b", {"a b"}},
      {"  7000  ", {"7000"}},
      {"\"a\"  b", {"ab"}},
      {"a  \"b\"", {"a  b"}},
      {"a\"b\"c", {"abc"}},
      {" \"a\" ", {"a"}},
      {"\"quoted\" tail", {"quotedtail"}},
      {"\" 7000 kHz \"", {" 7000 kHz "}},
      {R"(\a\b\f\n\r\t\v\"\'\?\\\;\,\=)", {"\a\b\f\n\r\t\v\"'?\\"}},
      {R"(\x41\x4142)", {"A\xE4\x85\x82"}},
      {R"(\x414243)", {"\xE4\x89\x83"}},  // 16 bits: U+4243
      {R"(\x1f600)", {"\xEF\x98\x80"}},   // U+F600
      {R"(\0101)", {"A"}},
      {R"(\01010)", {"\xC8\x88"}},        // U+0208
      {R"(\x)", {""}},
      {R"(\xg)", {"g"}},
      {R"(\x41 )", {"A"}},
      {R"(\q)", {""}},
      {R"(\u00e4)", {"00e4"}},
      {R"(a\,b)", {"ab"}},
      {R"(a\tb  )", {"a\tb"}},
      {R"( a \t )", {"a \t"}},
      {"\"x;y\" ; a comment", {"x;y"}},
      {"7000 ; a comment", {"7000"}},
      {"  ", {""}},
      {"\"\"", {""}},
      {"\"a,b\"", {"a,b"}},
      {"@@x", {"@x"}},
      {"@@@", {"@@"}},
      {"@String(abc)", {"abc"}},
      {"tab\tinside", {"tab\tinside"}},
      {"a,", {"a", ""}},
      {",", {"", ""}},
      {"a , b", {"a", "b"}},
      {"\"a\" , \"b\"", {"a", "b"}},
      {"3500, \xC3\x84", {"3500", "\xC3\x84"}},
  };
  for (const ReadRow& row : rows) {
    SCOPED_TRACE(row.written);
    const IniValue value = ReadIniValue(row.written);
    if (row.items.size() == 1) {
      EXPECT_EQ(value.kind, IniValue::Kind::Text);
      EXPECT_EQ(value.text, row.items.front());
    } else {
      EXPECT_EQ(value.kind, IniValue::Kind::List);
      EXPECT_EQ(value.items, row.items);
    }
  }
}

// A list, or a form of a Qt type, is shown as it was written: a message
// about `khz=20000,6` must be able to say what is in the file.
TEST(IniValue, AListOrAQtTypeKeepsItsWrittenText) {
  // A list keeps its text as written between the outer spaces and the comment, so " 3500, Ä  ; f1"
  // keeps "3500, Ä".
  EXPECT_EQ(ReadIniValue("20000,6").text, "20000,6");
  EXPECT_EQ(ReadIniValue(" 3500, \xC3\x84  ; f1").text, "3500, \xC3\x84");
  const IniValue typed = ReadIniValue(" @ByteArray(xyz) ");
  EXPECT_EQ(typed.kind, IniValue::Kind::Verbatim);
  EXPECT_EQ(typed.text, "@ByteArray(xyz)");
  EXPECT_EQ(WriteIniValue(typed), "@ByteArray(xyz)");
  // Writing a list joins items with ", " and quotes the item that holds a comma.
  EXPECT_EQ(WriteIniValue(ReadIniValue("a , \"b,c\"")), "a, \"b,c\"");
}

TEST(IniValue, AnOpenQuoteIsTold) {
  // Starts true so the reader must clear it. The second value is closed because its escaped quote
  // stays inside and the last quote ends it.
  bool closed = true;
  ReadIniValue("\"a", &closed);
  EXPECT_FALSE(closed);
  ReadIniValue("\"a\\\"\"", &closed);
  EXPECT_TRUE(closed);
}

struct WriteRow {
  std::string text;
  const char* written;
};

TEST(IniValue, WritesWhatQSettingsWroteAndReadsItBack) {
  // Quotes are added for a comma, an outer space, '"', ';' or '='. A control character becomes
  // \x1, and a following hex digit is escaped too (\x61 for 'a') so it is not read into the
  // number; 'g' needs no escape. A leading @ is doubled.
  const WriteRow rows[] = {
      {"20000.6", "20000.6"},
      {"3500, \xC3\x84", "\"3500, \xC3\x84\""},
      {" 7000 ", "\" 7000 \""},
      {"a\"b\\c;d=e", R"("a\"b\\c;d=e")"},
      {"tab\there\nnl", R"(tab\there\nnl)"},
      {"@home", "@@home"},
      {"@", "@@"},
      {"@@", "@@@"},
      {"x\x01y", R"(x\x1y)"},
      {"x\x01" "a", R"(x\x1\x61)"},
      {"x\x01g", R"(x\x1g)"},
      {"\x7f" "1", "\x7f" "1"},
      {"", ""},
      {"\xC3\xA9,x", "\"\xC3\xA9,x\""},
      {"a b", "a b"},
      {"=", "\"=\""},
      {"\\x41", R"(\\x41)"},
      {"1e4", "1e4"},
  };
  for (const WriteRow& row : rows) {
    SCOPED_TRACE(row.written);
    const std::string written = WriteIniValue(IniValue::OfText(row.text));
    EXPECT_EQ(written, row.written);
    // Every written form must read back to the same text.
    EXPECT_EQ(ReadIniValue(written).text, row.text);
  }
}

TEST(IniValue, BytesThatAreNotUtf8AreWrittenAsReplacementCharacters) {
  // The 0xFF byte becomes the three bytes of U+FFFD, so the original is not read back.
  EXPECT_EQ(WriteIniValue(IniValue::OfText("a\xFF" "b")), "a\xEF\xBF\xBD" "b");
}

}  // namespace
}  // namespace ics307
