#include "text/WindowsErrorText.h"

#include <gtest/gtest.h>

#include <string>

namespace ics307 {
namespace {

// Win32 error codes (winerror.h), written out: this file includes no system header.
constexpr unsigned long kFileNotFound = 2;
constexpr unsigned long kAccessDenied = 5;
constexpr unsigned long kNotSupported = 50;
// Bit 29 marks an application's own code: the system has no words for it.
constexpr unsigned long kNoSystemText = 0x20001234;

// What a port fault shows after "COM3: ": the system's words, ready to be
// followed by the program's own punctuation.
TEST(WindowsErrorText, GivesTheSystemsWordsWithoutLineBreakOrFullStop) {
  for (const unsigned long code : {kFileNotFound, kAccessDenied, kNotSupported}) {
    const std::string text = WindowsErrorText(code);
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_EQ(text.rfind("Windows error", 0), std::string::npos) << code << ": " << text;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << code << ": " << text;
    EXPECT_NE(text.back(), '.') << code << ": " << text;
    EXPECT_NE(text.back(), ' ') << code << ": " << text;
  }
  EXPECT_NE(WindowsErrorText(kFileNotFound), WindowsErrorText(kAccessDenied));
}

TEST(WindowsErrorText, NamesTheCodeWhenTheSystemHasNoWords) {
  EXPECT_EQ(WindowsErrorText(kNoSystemText), "Windows error " + std::to_string(kNoSystemText));
}

struct WideRow {
  std::string utf8;
  std::wstring wide;
};

// Port names and device descriptions cross between UTF-8 and the wide calls.
TEST(WideText, ConvertsBothWaysWithoutLoss) {
  const WideRow rows[] = {
      {"", L""},
      {"COM3", L"COM3"},
      {"\\\\.\\COM12", L"\\\\.\\COM12"},
      {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", L"Gr\u00FC\u00DFe \u20AC"},
      {"\xF0\x9F\x93\xBB", L"\U0001F4FB"},  // outside the BMP: a surrogate pair
  };
  for (const WideRow& row : rows) {
    EXPECT_EQ(WideFromUtf8(row.utf8), row.wide) << row.utf8;
    EXPECT_EQ(Utf8FromWide(row.wide), row.utf8) << row.utf8;
  }
}

TEST(WideText, TurnsInvalidUtf8IntoReplacementCharacters) {
  const std::wstring wide = WideFromUtf8("COM\xFF" "3");
  EXPECT_EQ(wide.front(), L'C');
  EXPECT_NE(wide.find(L'\uFFFD'), std::wstring::npos);
  EXPECT_EQ(wide.back(), L'3');
}

}  // namespace
}  // namespace ics307
