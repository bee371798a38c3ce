#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace ics307 {
namespace {

using Kind = Utf8Step::Kind;

std::string Hex(char32_t c) {
  std::ostringstream text;
  text << "U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(c);
  return text.str();
}

struct DecodeRow {
  const char* name;
  std::string bytes;
  Kind kind;
  char32_t codePoint;  // Character only
  std::size_t length;
};

// Each rule of well-formed UTF-8 at its edges: the first and last code point
// of every length, what lies just past them, and how far a bad sequence reaches.
const DecodeRow kDecodeRows[] = {
    {"ascii", "A", Kind::Character, U'A', 1},
    {"nul", std::string(1, '\0'), Kind::Character, 0, 1},
    {"last_ascii", "\x7F", Kind::Character, 0x7F, 1},
    {"rest_is_left_alone", "Ab", Kind::Character, U'A', 1},
    {"first_of_two", "\xC2\x80", Kind::Character, 0x80, 2},
    {"umlaut", "\xC3\xA4x", Kind::Character, 0xE4, 2},
    {"last_of_two", "\xDF\xBF", Kind::Character, 0x7FF, 2},
    {"first_of_three", "\xE0\xA0\x80", Kind::Character, 0x800, 3},
    {"ellipsis", "\xE2\x80\xA6", Kind::Character, 0x2026, 3},
    {"below_the_surrogates", "\xED\x9F\xBF", Kind::Character, 0xD7FF, 3},
    {"above_the_surrogates", "\xEE\x80\x80", Kind::Character, 0xE000, 3},
    {"last_of_three", "\xEF\xBF\xBF", Kind::Character, 0xFFFF, 3},
    {"first_of_four", "\xF0\x90\x80\x80", Kind::Character, 0x10000, 4},
    {"radio", "\xF0\x9F\x93\xBB", Kind::Character, 0x1F4FB, 4},
    {"highest_code", "\xF4\x8F\xBF\xBF", Kind::Character, 0x10FFFF, 4},
    // A byte no character starts with.
    {"stray_continuation", "\x80" "A", Kind::Malformed, 0, 1},
    {"last_continuation", "\xBF", Kind::Malformed, 0, 1},
    {"overlong_lead_c0", "\xC0\xAF", Kind::Malformed, 0, 1},
    {"overlong_lead_c1", "\xC1\xBF", Kind::Malformed, 0, 1},
    {"lead_past_the_last_code", "\xF5\x80\x80\x80", Kind::Malformed, 0, 1},
    {"byte_ff", "\xFF", Kind::Malformed, 0, 1},
    // A second byte out of its lead's range ends the sequence there.
    {"overlong_three_bytes", "\xE0\x9F\xBF", Kind::Malformed, 0, 1},
    {"first_surrogate", "\xED\xA0\x80", Kind::Malformed, 0, 1},
    {"last_surrogate", "\xED\xBF\xBF", Kind::Malformed, 0, 1},
    {"overlong_four_bytes", "\xF0\x8F\xBF\xBF", Kind::Malformed, 0, 1},
    {"past_the_last_code", "\xF4\x90\x80\x80", Kind::Malformed, 0, 1},
    {"ascii_after_a_lead", "\xC3" "A", Kind::Malformed, 0, 1},
    // Cut short by a byte that is no continuation: the lead and what fitted.
    {"cut_after_two_of_three", "\xE2\x80" "A", Kind::Malformed, 0, 2},
    {"cut_after_three_of_four", "\xF0\x9F\x93" "A", Kind::Malformed, 0, 3},
    {"cut_by_a_new_lead", "\xE2\x80\xC3\xA4", Kind::Malformed, 0, 2},
    // The text ends inside a character whose bytes fit so far.
    {"empty", "", Kind::Truncated, 0, 0},
    {"lead_of_two", "\xC3", Kind::Truncated, 0, 1},
    {"two_of_three", "\xE2\x80", Kind::Truncated, 0, 2},
    {"three_of_four", "\xF0\x9F\x93", Kind::Truncated, 0, 3},
    {"lead_of_a_surrogate", "\xED", Kind::Truncated, 0, 1},
};

TEST(DecodeUtf8, TakesWellFormedUtf8AndTellsHowFarABadSequenceReaches) {
  for (const DecodeRow& row : kDecodeRows) {
    const Utf8Step step = DecodeUtf8(row.bytes);
    EXPECT_EQ(step.kind, row.kind) << row.name;
    EXPECT_EQ(step.length, row.length) << row.name;
    if (row.kind == Kind::Character) {
      EXPECT_EQ(step.codePoint, row.codePoint) << row.name;
    }
    // Only a character is a well-formed sequence.
    EXPECT_EQ(Utf8SequenceLength(row.bytes), row.kind == Kind::Character ? row.length : 0u) << row.name;
  }
}

// Every code point written by AppendUtf8 decodes to itself, in as many bytes
// as were written; a surrogate is written as U+FFFD, which decodes as such.
TEST(DecodeUtf8, ReadsBackEveryCodePointAppendUtf8Writes) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    std::string bytes;
    AppendUtf8(bytes, c);
    const char32_t expected = c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c;
    const Utf8Step step = DecodeUtf8(bytes);
    ASSERT_EQ(step.kind, Kind::Character) << Hex(c);
    ASSERT_EQ(step.codePoint, expected) << Hex(c);
    ASSERT_EQ(step.length, bytes.size()) << Hex(c);
    // Without its last byte it is cut off, not bad.
    if (bytes.size() > 1) {
      const Utf8Step cut = DecodeUtf8(std::string_view(bytes).substr(0, bytes.size() - 1));
      ASSERT_EQ(cut.kind, Kind::Truncated) << Hex(c);
      ASSERT_EQ(cut.length, bytes.size() - 1) << Hex(c);
    }
  }
}

TEST(AppendUtf8, WritesWhatUtf8CannotHoldAsTheReplacementCharacter) {
  for (const char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    std::string bytes;
    AppendUtf8(bytes, c);
    EXPECT_EQ(bytes, "\xEF\xBF\xBD") << Hex(c);
  }
}

struct ValidRow {
  const char* name;
  std::string bytes;
  std::string valid;
};

// Settings values and the system's words are shown byte by byte: each byte
// of a bad sequence becomes a replacement character of its own.
TEST(ValidUtf8, ReplacesEveryByteThatIsNoPartOfACharacter) {
  const ValidRow rows[] = {
      {"text", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\xA6", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\xA6"},
      {"latin1", "Gr\xFC\xDF" "e", "Gr\xEF\xBF\xBD\xEF\xBF\xBD" "e"},
      {"cut_short", "\xE2\x80" "A", "\xEF\xBF\xBD\xEF\xBF\xBD" "A"},
      {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"cut_off_at_the_end", "x\xF0\x9F\x93", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"empty", "", ""},
  };
  for (const ValidRow& row : rows) EXPECT_EQ(ValidUtf8(row.bytes), row.valid) << row.name;
}

}  // namespace
}  // namespace ics307
