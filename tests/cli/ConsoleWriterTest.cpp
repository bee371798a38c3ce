#include "cli/ConsoleWriter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ics307 {
namespace {

// What a console was handed, call by call.
struct FakeConsole {
  std::vector<std::u16string> calls;
  bool refuses = false;

  ConsoleWriter::Show Show() {
    return [this](std::u16string_view text) {
      if (refuses) return false;
      calls.emplace_back(text);
      return true;
    };
  }
  std::u16string All() const {
    std::u16string all;
    for (const std::u16string& call : calls) all += call;
    return all;
  }
};

// The same line, written in pieces that end inside "ö" (C3 B6), "ß"
// (C3 9F) and "…" (E2 80 A6): the console gets every character whole.
TEST(ConsoleWriter, PiecesSplitInsideACharacterReachTheConsoleWhole) {
  const std::string line = "Gr\xC3\xB6\xC3\x9F" "e \xE2\x80\xA6 7074 kHz\n";
  const std::u16string shown = u"Gr\u00F6\u00DFe \u2026 7074 kHz\n";
  for (std::size_t first = 0; first <= line.size(); ++first) {
    for (std::size_t second = first; second <= line.size(); ++second) {
      FakeConsole console;
      {
        ConsoleWriter writer(console.Show());
        std::ostream out(&writer);
        out << line.substr(0, first);
        out.flush();
        out << line.substr(first, second - first);
        out.flush();
        out << line.substr(second);
        EXPECT_TRUE(out.good());
      }
      EXPECT_EQ(console.All(), shown) << "pieces end after bytes " << first << " and " << second;
      for (const std::u16string& call : console.calls) {
        EXPECT_FALSE(call.empty()) << "an empty call after bytes " << first << " and " << second;
      }
    }
  }
}

// A line is shown when it ends, not later: a server's start line and its
// log must appear while it runs.
TEST(ConsoleWriter, ALineIsShownWhenItEnds) {
  FakeConsole console;
  ConsoleWriter writer(console.Show());
  std::ostream out(&writer);
  out << "ics307 serve: listening";
  EXPECT_TRUE(console.calls.empty());
  out << " on 127.0.0.1:4532\nnext";
  ASSERT_EQ(console.calls.size(), 1u);
  EXPECT_EQ(console.calls[0], u"ics307 serve: listening on 127.0.0.1:4532\nnext");
}

// Output that ends inside a character shows one U+FFFD for it.
TEST(ConsoleWriter, OutputEndingInsideACharacterShowsAReplacement) {
  FakeConsole console;
  {
    ConsoleWriter writer(console.Show());
    std::ostream out(&writer);
    out << "x\xC3";
  }
  EXPECT_EQ(console.All(), u"x\uFFFD");
}

// A refused write leaves the stream bad, so the program reports it.
TEST(ConsoleWriter, ARefusingConsoleFailsTheStream) {
  FakeConsole console;
  console.refuses = true;
  ConsoleWriter writer(console.Show());
  std::ostream out(&writer);
  out << "plan\n";
  EXPECT_TRUE(writer.failed());
  EXPECT_TRUE(out.bad());
}

// Long output goes in a few large calls, not one per character.
TEST(ConsoleWriter, LongOutputIsShownInLargeCalls) {
  FakeConsole console;
  std::string table;
  {
    ConsoleWriter writer(console.Show());
    std::ostream out(&writer);
    for (int i = 0; i < 3000; ++i) {
      for (char c : std::string("\xC3\xA4") + std::to_string(i)) out.put(c);
    }
  }
  EXPECT_LE(console.calls.size(), 10u);
  EXPECT_EQ(console.All().size(), 3000u + 10u + 90u * 2 + 900u * 3 + 2000u * 4);
}

}  // namespace
}  // namespace ics307
