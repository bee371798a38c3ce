#include "text/Utf16FromUtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ics307 {
namespace {

struct Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

// Whole characters of every length, and bytes that are no UTF-8.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"ascii", "f = 7074 kHz\n", u"f = 7074 kHz\n"},
      {"umlauts", "\xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F \xC3\x84", u"\u00E4\u00F6\u00FC \u00DF \u00C4"},
      {"ellipsis_and_micro", "Kalibrieren \xE2\x80\xA6 100 \xC2\xB5s", u"Kalibrieren \u2026 100 \u00B5s"},
      {"beyond_the_plane", "\xF0\x9F\x93\xBB!", u"\xD83D\xDCFB!"},
      {"highest_code", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      {"stray_continuation", "a\x80" "b", u"a\uFFFDb"},
      {"latin1_byte", "Gr\xFC\xDF", u"Gr\uFFFD\uFFFD"},
      {"overlong_slash", "\xC0\xAF/", u"\uFFFD\uFFFD/"},
      {"overlong_three_bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80x", u"\uFFFD\uFFFD\uFFFDx"},
      {"past_the_last_code", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      // A character cut short by the next one: one U+FFFD, the next kept.
      {"cut_short", "\xE2\x80" "A\xC3\xA4", u"\uFFFDA\u00E4"},
  };
  return cases;
}

TEST(Utf16FromUtf8, WholeTextInOnePiece) {
  for (const Case& c : Cases()) {
    Utf16FromUtf8 decoder;
    std::u16string text = decoder.Take(c.utf8);
    text += decoder.Finish();
    EXPECT_EQ(text, c.utf16) << c.name;
    EXPECT_EQ(decoder.waiting(), 0u) << c.name;
  }
}

// A stream's buffer may end after any byte: every split gives the same text.
TEST(Utf16FromUtf8, SplitAfterAnyByteGivesTheSameText) {
  for (const Case& c : Cases()) {
    for (std::size_t split = 0; split <= c.utf8.size(); ++split) {
      Utf16FromUtf8 decoder;
      std::u16string text = decoder.Take(std::string_view(c.utf8).substr(0, split));
      text += decoder.Take(std::string_view(c.utf8).substr(split));
      text += decoder.Finish();
      EXPECT_EQ(text, c.utf16) << c.name << " split after byte " << split;
    }
  }
}

TEST(Utf16FromUtf8, ByteByByteGivesTheSameText) {
  for (const Case& c : Cases()) {
    Utf16FromUtf8 decoder;
    std::u16string text;
    for (char byte : c.utf8) text += decoder.Take(std::string_view(&byte, 1));
    text += decoder.Finish();
    EXPECT_EQ(text, c.utf16) << c.name;
  }
}

// The first byte of "ä" waits and gives nothing yet; the second finishes it.
TEST(Utf16FromUtf8, AnUnfinishedCharacterWaitsForTheNextPiece) {
  Utf16FromUtf8 decoder;
  EXPECT_EQ(decoder.Take("Gr\xC3"), u"Gr");
  EXPECT_EQ(decoder.waiting(), 1u);
  EXPECT_EQ(decoder.Take("\xB6\xC3\x9F" "e\xE2\x80"), u"\u00F6\u00DFe");
  EXPECT_EQ(decoder.waiting(), 2u);
  EXPECT_EQ(decoder.Take("\xA6"), u"\u2026");
  EXPECT_EQ(decoder.waiting(), 0u);
}

// Output that ends inside a character shows one U+FFFD for it.
TEST(Utf16FromUtf8, OutputEndingInsideACharacterShowsOneReplacement) {
  Utf16FromUtf8 decoder;
  EXPECT_EQ(decoder.Take("x\xF0\x9F\x93"), u"x");
  EXPECT_EQ(decoder.Finish(), u"\uFFFD");
  EXPECT_EQ(decoder.Finish(), u"");
  EXPECT_EQ(decoder.Take("ok"), u"ok");
}

}  // namespace
}  // namespace ics307
