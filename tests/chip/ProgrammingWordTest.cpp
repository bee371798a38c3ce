#include "chip/ProgrammingWord.h"

#include <gtest/gtest.h>

#include "chip/Ics307Word.h"

namespace ics307 {
namespace {

struct PackRow {
  int code, vdw, rdw;
  ProgrammingWord bytes;
};

void PrintTo(const PackRow& r, std::ostream* os) {
  *os << "code " << r.code << " Vdw " << r.vdw << " Rdw " << r.rdw;
}

class ProgrammingWordPacking : public ::testing::TestWithParam<PackRow> {};

TEST_P(ProgrammingWordPacking, PacksAndDecodesBack) {
  const PackRow& row = GetParam();
  DividerSetting s;
  s.DividerCode = row.code;
  s.Vdw = row.vdw;
  s.Rdw = row.rdw;
  const ProgrammingWord word = MakeProgrammingWord(s);
  EXPECT_EQ(word, row.bytes);

  // The chip must read back exactly the fields the setting asked for.
  const Ics307Word fields = Ics307Word::Decode(WordValue(word));
  EXPECT_EQ(fields.C, 0);
  EXPECT_EQ(fields.TTL, 1);
  EXPECT_EQ(fields.F, 3);
  EXPECT_EQ(fields.S, row.code);
  EXPECT_EQ(fields.V, row.vdw);
  EXPECT_EQ(fields.R, row.rdw);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ProgrammingWordPacking,
    ::testing::Values(PackRow{0, 13, 10, {0x38, 0x06, 0x8A}},   // odd Vdw sets bit 7
                      PackRow{0, 13, 4, {0x38, 0x06, 0x84}},
                      PackRow{0, 22, 2, {0x38, 0x0B, 0x02}},    // even Vdw leaves it clear
                      PackRow{4, 22, 2, {0x3C, 0x0B, 0x02}},    // code 4
                      PackRow{0, 10, 16, {0x38, 0x05, 0x10}},
                      PackRow{4, 511, 60, {0x3C, 0xFF, 0xBC}},  // largest words
                      PackRow{0, 10, 2, {0x38, 0x05, 0x02}}));  // smallest words

}  // namespace
}  // namespace ics307
