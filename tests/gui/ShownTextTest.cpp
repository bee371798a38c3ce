// How the panel shows text from outside: device names, presets and readings.

#include <gtest/gtest.h>

#include <string>

#include "gui/PanelView.h"
#include "gui/ShownText.h"
#include "gui/StatusTexts.h"

namespace ics307 {
namespace {

// Each case pairs raw bytes with the text expected on screen. Printable characters, multi-byte
// ones included, pass through unchanged. Control bytes, and bytes that form no character, come out
// as a backslash-x escape with two uppercase hex digits. The marked invisible code points come out
// as escapes too.
TEST(ShownText, NamesFromOutsideAreShownSafely) {
  struct Case {
    std::string bytes, shown;
  };
  for (const Case& c : {Case{"/dev/ttyUSB0", "/dev/ttyUSB0"},
                        Case{"/dev/gerät", "/dev/gerät"},
                        Case{"/tmp/port\xE9", "/tmp/port\\xE9"},
                        Case{"/tmp/\x1b[31mred", "/tmp/\\x1B[31mred"},
                        Case{"a\nb", "a\\x0Ab"},
                        Case{"a\xE2\x80\xAE" "b", "a\\u202Eb"},     // bidi override
                        Case{"a\xC2\xAD" "b", "a\\xADb"},           // soft hyphen
                        Case{"a\xEF\xBB\xBF" "b", "a\\uFEFFb"},     // byte order mark
                        Case{"\xF0\x9F\x93\xBB", "\xF0\x9F\x93\xBB"},  // a radio, printable
                        Case{"\x1b\xE9", "\\x1B\\xE9"}}) {
    // Streaming c.shown names the failing case in the message.
    EXPECT_EQ(ShownName(c.bytes), c.shown) << c.shown;
  }
}

// The limit counts characters, not bytes: twelve umlauts (24 bytes) pass whole, while sixteen
// letters keep twelve plus an ellipsis. Tab and escape become spaces. A byte forming no character
// becomes a fixed three-byte sequence rather than an escape.
TEST(ShownText, QuotesAreCutAndCleaned) {
  EXPECT_EQ(ShownQuote("3500", 12), "3500");
  EXPECT_EQ(ShownQuote("abcdefghijklmnop", 12), "abcdefghijkl…");
  EXPECT_EQ(ShownQuote("äöüäöüäöüäöü", 12), "äöüäöüäöüäöü");
  EXPECT_EQ(ShownQuote("a\tb\x1b" "c", 12), "a b c");
  EXPECT_EQ(ShownQuote("a\xFF" "b", 12), "a\xEF\xBF\xBD" "b");
}

// A view that cannot measure counts characters.
TEST(ShownText, TheDefaultViewElidesByCharacters) {
  // Every display call is a no-op, so only the inherited Elided and TextWidth are exercised.
  struct Counting : PanelView {
    void ShowSlider(KHz) override {}
    void ShowReadouts(const std::string&, const std::string&) override {}
    void ShowPreset(int, const std::string&) override {}
    std::string PresetText(int) const override { return {}; }
    void MarkPreset(int, bool) override {}
    void ShowFine(bool) override {}
    void ShowStatus(const std::string&, const std::string&) override {}
    void StartSlowTimer(std::chrono::milliseconds) override {}
    void StopSlowTimer() override {}
    void StartSettingsTimer(std::chrono::milliseconds) override {}
    void OpenCalibration(const CalibrationOffer&) override {}
    void OpenMapping(const MappingOffer&) override {}
    void OpenMemory(const MemoryOffer&) override {}
    void ShowSliderRange(KHz, KHz, const std::string&, const std::string&) override {}
    void ShowMenuChoices(const MenuChoices&) override {}
  } view;
  // The width includes the ellipsis: at 5, Right keeps four letters; Middle splits those four as
  // two in front and two behind.
  EXPECT_EQ(view.Elided("abcdefgh", PanelView::Elision::Right, 8), "abcdefgh");
  EXPECT_EQ(view.Elided("abcdefgh", PanelView::Elision::Right, 5), "abcd…");
  EXPECT_EQ(view.Elided("abcdefgh", PanelView::Elision::Middle, 5), "ab…gh");
  // Umlauts count as one character each; at width 6 the odd fifth kept character goes to the
  // front.
  EXPECT_EQ(view.Elided("äbcdefgü", PanelView::Elision::Middle, 6), "äbc…gü");
  // Width zero gives an empty string, not a lone ellipsis.
  EXPECT_EQ(view.Elided("abc", PanelView::Elision::Middle, 0), "");
  // The umlaut is two bytes, so twelve bytes measure 11.
  EXPECT_EQ(view.TextWidth("Übertragung"), 11);
}

}  // namespace
}  // namespace ics307
