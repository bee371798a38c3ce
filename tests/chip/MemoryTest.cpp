// Memory names, the list of memories, close names and the reader of "a
// frequency or a memory's name".
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "chip/DialMapping.h"
#include "chip/MemoryList.h"
#include "chip/MemoryName.h"
#include "chip/Multiplier.h"
#include "chip/Offset.h"
#include "chip/RequestOrMemory.h"

namespace ics307 {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// ---- names ----

struct NameRow {
  std::string text;
  bool valid;
};

TEST(MemoryName, TheRuleHoldsAtEveryEdge) {
  const NameRow rows[] = {
      {"a", true},
      {"Z", true},
      {"ft8", true},
      {"FT8-40m", true},
      {"wspr.20_m", true},
      {"a-_.09", true},
      {std::string(32, 'x'), true},
      {"a" + std::string(31, '9'), true},
      {"", false},
      {std::string(33, 'x'), false},  // one too long
      {"8ft", false},                  // a digit first: a frequency
      {"-ft8", false},
      {".ft8", false},
      {"_ft8", false},
      {"ft 8", false},
      {"ft8 ", false},
      {"ft/8", false},
      {"ft8,", false},
      {"ft=8", false},
      {"ft\\8", false},
      {"f\xC3\xA4", false},  // a letter beyond ASCII
      {std::string("ft\0" "8", 4), false},
      {"ft8\t", false},
  };
  for (const NameRow& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(IsMemoryName(row.text), row.valid);
  }
}

TEST(MemoryName, StartsLikeANameOnALetterOnly) {
  EXPECT_TRUE(StartsLikeMemoryName("f"));
  EXPECT_TRUE(StartsLikeMemoryName("Q 7"));
  EXPECT_FALSE(StartsLikeMemoryName(""));
  EXPECT_FALSE(StartsLikeMemoryName("7074"));
  EXPECT_FALSE(StartsLikeMemoryName("-7074"));
  EXPECT_FALSE(StartsLikeMemoryName(".5"));
  EXPECT_FALSE(StartsLikeMemoryName("\xC3\xA4"));
}

TEST(MemoryName, SameRegardlessOfAsciiCaseOnly) {
  EXPECT_TRUE(SameMemoryName("ft8", "FT8"));
  EXPECT_TRUE(SameMemoryName("Wspr.20", "wSPR.20"));
  EXPECT_FALSE(SameMemoryName("ft8", "ft8-"));
  EXPECT_FALSE(SameMemoryName("ft8", "ft9"));
  EXPECT_FALSE(SameMemoryName("a-", "a_"));
  // '@' and '`' sit next to 'A' and 'a' in ASCII; nothing but letters fold.
  EXPECT_FALSE(SameMemoryName("a@", "a`"));
}

TEST(MemoryName, TheMessageQuotesTheTextAndSaysTheRule) {
  const std::string message = BadMemoryNameMessage("ft 8");
  EXPECT_TRUE(Contains(message, "\"ft 8\"")) << message;
  EXPECT_TRUE(Contains(message, "1 to 32 characters")) << message;
  EXPECT_TRUE(Contains(message, "ASCII letters, digits, '-', '_' and '.'")) << message;
  EXPECT_TRUE(Contains(message, "the first a letter")) << message;
}

// ---- the list ----

Memory M(const std::string& name, long long hz, bool fine = false) { return {name, Hz(hz), fine}; }

std::vector<std::string> Names(const MemoryList& list) {
  std::vector<std::string> names;
  for (const Memory& m : list.entries()) names.push_back(m.name);
  return names;
}

TEST(MemoryList, KeepsTheOrderStoredAndReplacesInPlaceUnderTheFirstSpelling) {
  MemoryList list;
  EXPECT_EQ(list.Store(M("ft8", 7074000)).kind, MemoryList::StoreOutcome::Kind::Added);
  EXPECT_EQ(list.Store(M("WSPR", 7038600, true)).kind, MemoryList::StoreOutcome::Kind::Added);
  EXPECT_EQ(list.Store(M("cw", 7030000)).kind, MemoryList::StoreOutcome::Kind::Added);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"ft8", "WSPR", "cw"}));

  const MemoryList::StoreOutcome replaced = list.Store(M("wspr", 14095600, false));
  EXPECT_EQ(replaced.kind, MemoryList::StoreOutcome::Kind::Replaced);
  ASSERT_TRUE(replaced.previous);
  EXPECT_EQ(*replaced.previous, M("WSPR", 7038600, true));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"ft8", "WSPR", "cw"}));
  EXPECT_EQ(list.entries()[1], M("WSPR", 14095600, false));

  ASSERT_NE(list.Find("Cw"), nullptr);
  EXPECT_EQ(list.Find("Cw")->value, Hz(7030000));
  EXPECT_EQ(list.Find("c"), nullptr);
  EXPECT_EQ(list.Find("cw2"), nullptr);

  const std::optional<Memory> deleted = list.Delete("FT8");
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->name, "ft8");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"WSPR", "cw"}));
  EXPECT_FALSE(list.Delete("ft8"));
  EXPECT_EQ(list.size(), 2u);
}

TEST(MemoryList, TakesTwoHundredAndRefusesTheNextNewName) {
  MemoryList list;
  for (int i = 1; i <= 200; ++i) {
    ASSERT_EQ(list.Store(M("m" + std::to_string(i), 2000000 + i * 1000)).kind,
              MemoryList::StoreOutcome::Kind::Added);
  }
  const MemoryList before = list;
  EXPECT_EQ(list.Store(M("m201", 3000000)).kind, MemoryList::StoreOutcome::Kind::Full);
  EXPECT_EQ(list, before) << "nothing changed";
  // A full list still takes a new value for a name it has.
  EXPECT_EQ(list.Store(M("M200", 3000000)).kind, MemoryList::StoreOutcome::Kind::Replaced);
  EXPECT_EQ(list.entries().back(), M("m200", 3000000));
  // And after a delete a new name again.
  ASSERT_TRUE(list.Delete("m1"));
  EXPECT_EQ(list.Store(M("m201", 3000000)).kind, MemoryList::StoreOutcome::Kind::Added);
  EXPECT_EQ(list.size(), 200u);
  EXPECT_EQ(list.entries().back().name, "m201");
}

// ---- close names ----

struct CloseRow {
  const char* unknown;
  std::vector<std::string> close;  // in order
};

TEST(MemoryList, CloseNamesShareTheFirstLettersOrLieOneEditAway) {
  MemoryList list;
  for (const char* name : {"ft8-20", "ft8-40", "ft4", "FT8-80", "wspr", "cw", "beacon", "x"}) {
    list.Store(M(name, 7000000));
  }
  const CloseRow rows[] = {
      // Three share "ft", one of them one edit away: that first, then the order stored.
      {"ft7", {"ft4", "ft8-20", "ft8-40"}},
      // The longest shared beginning first; case ignored, each shown as stored.
      {"FT8-8", {"FT8-80", "ft8-20", "ft8-40"}},
      {"ft8-40x", {"ft8-40", "ft8-20", "FT8-80"}},
      {"wsrp", {"wspr"}},     // two neighbours swapped
      {"qspr", {"wspr"}},     // one changed, nothing shared at the start
      {"spr", {"wspr"}},      // one dropped
      {"wsprr", {"wspr"}},    // one added
      {"cx", {"cw", "x"}},    // one changed (and "c" shared), one dropped
      {"b", {"beacon", "x"}}, // a one-letter name shares its one letter; "x" is one changed
      {"beaconn2", {"beacon"}},  // two edits away, but it shares "be" and more
      {"ba", {}},             // "b" alone is not enough for a longer name, and two edits from "x"
      {"zzz", {}},
      {"c", {"cw", "x"}},
  };
  for (const CloseRow& row : rows) {
    SCOPED_TRACE(row.unknown);
    EXPECT_EQ(CloseMemoryNames(row.unknown, list), row.close);
  }
}

TEST(MemoryList, AnExactNameIsNeverItsOwnCloseName) {
  MemoryList list;
  list.Store(M("ft8", 7074000));
  list.Store(M("ft4", 7047500, true));
  EXPECT_EQ(CloseMemoryNames("FT8", list), std::vector<std::string>{"ft4"});
  EXPECT_EQ(CloseMemoryNames("ft", list), (std::vector<std::string>{"ft8", "ft4"}));
  EXPECT_TRUE(CloseMemoryNames("ft8", MemoryList()).empty());
}

// ---- a frequency or a memory's name ----

MemoryList Sample() {
  MemoryList list;
  list.Store(M("ft8", 7074000));
  list.Store(M("WSPR", 7038600, true));
  list.Store(M("low", 1000000));  // stored under a mapping, outside 2000..30000 kHz
  return list;
}

struct ResolveRow {
  const char* text;
  bool fine;  // asked for by the command or window
  long long hz;
  bool resolvedFine;
  const char* memory;  // nullptr: a frequency
};

TEST(RequestOrMemory, NamesGiveTheirValueAndFineFlagNumbersStayNumbers) {
  const ResolveRow rows[] = {
      {"7074", false, 7074000, false, nullptr},
      {"7074.5", true, 7074500, true, nullptr},
      {"ft8", false, 7074000, false, "ft8"},
      {"FT8", false, 7074000, false, "ft8"},
      {"ft8", true, 7074000, true, "ft8"},  // the command's fine tuning stays
      {"wspr", false, 7038600, true, "WSPR"},  // the memory's fine flag applies
      {"wspr", true, 7038600, true, "WSPR"},
  };
  const MemoryReading memories = Sample();
  for (const ResolveRow& row : rows) {
    SCOPED_TRACE(std::string(row.text) + (row.fine ? " fine" : ""));
    const auto resolved = ResolveRequestOrMemory(row.text, row.fine, memories);
    ASSERT_TRUE(std::holds_alternative<ResolvedRequest>(resolved)) << std::get<std::string>(resolved);
    const ResolvedRequest& r = std::get<ResolvedRequest>(resolved);
    EXPECT_EQ(r.hz, Hz(row.hz));
    EXPECT_EQ(r.fine, row.resolvedFine);
    EXPECT_EQ(r.memory, row.memory ? std::optional<std::string>(row.memory) : std::nullopt);
  }
}

struct RefusalRow {
  const char* text;
  bool fine;
  std::vector<std::string> parts;  // each in the message
};

TEST(RequestOrMemory, RefusalsSayWhy) {
  const RefusalRow rows[] = {
      // A number keeps the request reader's own message.
      {"7074.5", false, {"\"7074.5\" is not a whole number of kHz", "2000 to 30000 kHz"}},
      {"1999", false, {"\"1999\" kHz is outside the allowed range 2000 to 30000 kHz"}},
      // A text that starts with a letter is a name, and this one breaks the rule.
      {"ft 8", false, {"\"ft 8\" is no memory name", "1 to 32 characters"}},
      {"k7074", false, {"no memory is named \"k7074\"", "no name is close to it"}},
      {"ft9", false, {"no memory is named \"ft9\"", "close names: ft8"}},
      {"wsrp", true, {"close names: WSPR"}},
      // A stored value outside the range is refused when used, naming it.
      {"low", false, {"memory low (1000 kHz)", "outside the allowed range 2000 to 30000 kHz"}},
  };
  const MemoryReading memories = Sample();
  for (const RefusalRow& row : rows) {
    SCOPED_TRACE(row.text);
    const auto resolved = ResolveRequestOrMemory(row.text, row.fine, memories);
    ASSERT_TRUE(std::holds_alternative<std::string>(resolved));
    for (const std::string& part : row.parts) {
      EXPECT_TRUE(Contains(std::get<std::string>(resolved), part)) << std::get<std::string>(resolved);
    }
  }
}

TEST(RequestOrMemory, UnusableMemoriesMatterToNamesAlone) {
  const MemoryReading broken = std::string("the memories stored in x.ini cannot be used: why");
  const auto number = ResolveRequestOrMemory("3500", false, broken);
  ASSERT_TRUE(std::holds_alternative<ResolvedRequest>(number));
  EXPECT_EQ(std::get<ResolvedRequest>(number).hz, Hz(3500000));
  const auto name = ResolveRequestOrMemory("ft8", false, broken);
  ASSERT_TRUE(std::holds_alternative<std::string>(name));
  EXPECT_EQ(std::get<std::string>(name), std::get<std::string>(broken));
}

TEST(RequestOrMemory, UnderAMappingAMemoryIsADialCheckedAgainstTheDialRange) {
  // CLK2 = dial + 9000 kHz: dials from 1 to 21000 kHz.
  const auto made = DialMapping::Make(*Multiplier::Of(1, 1), *Offset::Of(Hz(9000000)));
  ASSERT_TRUE(std::holds_alternative<DialMapping>(made)) << std::get<std::string>(made);
  const DialMapping& mapping = std::get<DialMapping>(made);
  MemoryList list = Sample();
  list.Store(M("high", 22000000));
  const MemoryReading memories = list;

  const auto low = ResolveRequestOrMemory("low", false, memories, mapping);
  ASSERT_TRUE(std::holds_alternative<ResolvedRequest>(low)) << std::get<std::string>(low);
  EXPECT_EQ(std::get<ResolvedRequest>(low).hz, Hz(1000000)) << "the dial, not its CLK2";

  // A number is a dial too, held to the dial range with the mapping's message.
  const auto number = ResolveRequestOrMemory("1000", false, memories, mapping);
  ASSERT_TRUE(std::holds_alternative<ResolvedRequest>(number)) << std::get<std::string>(number);
  EXPECT_EQ(std::get<ResolvedRequest>(number).hz, Hz(1000000));
  const auto beyond = ResolveRequestOrMemory("21001", false, memories, mapping);
  ASSERT_TRUE(std::holds_alternative<std::string>(beyond));
  EXPECT_TRUE(Contains(std::get<std::string>(beyond), "dial 21001 kHz")) << std::get<std::string>(beyond);

  const auto high = ResolveRequestOrMemory("high", false, memories, mapping);
  ASSERT_TRUE(std::holds_alternative<std::string>(high));
  const std::string& message = std::get<std::string>(high);
  EXPECT_TRUE(Contains(message, "memory high (22000 kHz)")) << message;
  EXPECT_TRUE(Contains(message, "dial 22000 kHz")) << message;
  EXPECT_TRUE(Contains(message, "CLK2 31000 kHz")) << message;
}

}  // namespace
}  // namespace ics307
