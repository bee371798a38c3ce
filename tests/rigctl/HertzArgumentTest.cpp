#include "rigctl/HertzArgument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <variant>

#include "chip/Multiplier.h"
#include "chip/Offset.h"
#include "chip/RequestRange.h"
#include "chip/TunedRequest.h"

namespace ics307 {
namespace {

using R = HertzRejection;

const TuningMode kDefault{};
const TuningMode kFine{chip::kReferenceKHz, true};

struct HertzRow {
  std::string text;
  HertzRejection rejection;      // in the default mode
  HertzRejection fineRejection;  // with fine tuning
  int hz;                        // when accepted: the Hz as sent, fractions rounded half to even
  int khz;                       // when accepted: what the default search is asked for
  friend void PrintTo(const HertzRow& row, std::ostream* os) { *os << '"' << row.text << '"'; }
};

HertzRow Taken(std::string text, int hz, int khz, R fine = R::None) {
  return {std::move(text), R::None, fine, hz, khz};
}
HertzRow Refused(std::string text, R rejection) { return {std::move(text), rejection, rejection, 0, 0}; }

class ReadHertzTable : public testing::TestWithParam<HertzRow> {};

TEST_P(ReadHertzTable, GivesTheWholeHzAsSentOrNamesTheReason) {
  const HertzRow& row = GetParam();
  const HertzReading r = ReadHertzArgument(row.text);
  EXPECT_EQ(r.rejection, row.rejection);
  EXPECT_EQ(r.hz.has_value(), row.rejection == R::None);
  if (r.hz) {
    EXPECT_EQ(*r.hz, Hz(row.hz));
    EXPECT_EQ(SearchRequestHz(*r.hz, kDefault), KHz(row.khz).hz());
  }
  const HertzReading fine = ReadHertzArgument(row.text, true);
  EXPECT_EQ(fine.rejection, row.fineRejection);
  EXPECT_EQ(fine.hz.has_value(), row.fineRejection == R::None);
  if (fine.hz) {
    EXPECT_EQ(*fine.hz, Hz(row.hz));
    EXPECT_EQ(SearchRequestHz(*fine.hz, kFine), Hz(row.hz)) << "fine tuning takes the Hz as they are";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, ReadHertzTable,
    testing::Values(Taken("7074000", 7074000, 7074), Taken("7074000.000000", 7074000, 7074),
                    Taken("15890035", 15890035, 15890), Taken("7074499", 7074499, 7074),
                    Taken("7074500", 7074500, 7074), Taken("7074501", 7074501, 7075),
                    Taken("7075500", 7075500, 7076),
                    // The search gets the Hz as read: the hair above 7074500 is gone by then.
                    Taken("7074500.0000000000000000000000001", 7074500, 7074),
                    Taken("7074499.9999999999999999999999999", 7074500, 7074),
                    Taken("7074000.5", 7074000, 7074),  // half a Hz, to the even neighbour
                    Taken("7074001.5", 7074002, 7074), Taken("7074000.5000001", 7074001, 7074),
                    Taken("2000000", 2000000, 2000), Taken("1999999.5", 2000000, 2000),
                    Taken("30000000", 30000000, 30000), Taken("30000000.5", 30000000, 30000),
                    Taken("2001500", 2001500, 2002), Taken("7.074e6", 7074000, 7074),
                    Taken("7.0745E+6", 7074500, 7074), Taken("7074500000e-3", 7074500, 7074),
                    Taken("0.0000000000000000007074e25", 7074000, 7074),
                    Taken(".7074e7", 7074000, 7074), Taken("7074000.", 7074000, 7074),
                    Taken("+7074000", 7074000, 7074),
                    Taken("00000000000000000000007074000", 7074000, 7074)));

// Within half a kHz of the range the default search takes a set at the
// range's end; fine tuning takes the Hz as `set --fine` does, and refuses them.
INSTANTIATE_TEST_SUITE_P(
    OnlyTheDefaultSearchTakes, ReadHertzTable,
    testing::Values(Taken("1999500", 1999500, 2000, R::OutOfRange),  // half, to the even 2000
                    Taken("1999999.4", 1999999, 2000, R::OutOfRange),
                    Taken("30000500", 30000500, 30000, R::OutOfRange),
                    Taken("30000001", 30000001, 30000, R::OutOfRange)));

INSTANTIATE_TEST_SUITE_P(
    Rejected, ReadHertzTable,
    testing::Values(Refused("1999499.99", R::OutOfRange), Refused("30000500.01", R::OutOfRange),
                    Refused("30000501", R::OutOfRange), Refused("0", R::OutOfRange),
                    Refused("-0", R::OutOfRange), Refused("-7074000", R::OutOfRange),
                    Refused("1e999999999999999999999", R::OutOfRange),
                    Refused("7074000e-999999999999999", R::OutOfRange),
                    Refused("99999999999999999999999999999", R::OutOfRange),
                    Refused("", R::Malformed), Refused(".", R::Malformed), Refused("+", R::Malformed),
                    Refused("nan", R::Malformed), Refused("NaN", R::Malformed),
                    Refused("inf", R::Malformed), Refused("-infinity", R::Malformed),
                    Refused("0x6BF0D0", R::Malformed), Refused("7074000Hz", R::Malformed),
                    Refused("7074 000", R::Malformed), Refused("7074000.0.0", R::Malformed),
                    Refused("e6", R::Malformed), Refused("7074e", R::Malformed),
                    Refused("7074e+", R::Malformed), Refused("--7074000", R::Malformed),
                    Refused("+-7074000", R::Malformed), Refused("7,074,000", R::Malformed),
                    Refused("\xef\xbc\x97\xef\xbc\x90\xef\xbc\x97\xef\xbc\x94", R::Malformed)));

// Every whole kHz and the half-way points between them, written as Hamlib's
// client writes them: they read as sent, and the default search gets the
// half at the even neighbour, a Hz above it the next kHz up.
TEST(ReadHertz, EveryHalfWayPointOfTheRangeGoesToTheEvenNeighbour) {
  const auto searched = [](const std::string& text) {
    const HertzReading r = ReadHertzArgument(text);
    return r.hz ? RoundedToKHz(SearchRequestHz(*r.hz, kDefault)).count() : 0;
  };
  for (int khz = kMinRequestKHz.count(); khz < kMaxRequestKHz.count(); ++khz) {
    const std::string whole = std::to_string(khz) + "000.000000";
    const std::string half = std::to_string(khz) + "500.000000";
    const std::string above = std::to_string(khz) + "500.500001";
    ASSERT_EQ(ReadHertzArgument(whole).hz, KHz(khz).hz()) << whole;
    ASSERT_EQ(ReadHertzArgument(half).hz, KHz(khz).hz() + Hz(500)) << half;
    ASSERT_EQ(searched(whole), khz) << whole;
    ASSERT_EQ(searched(half), khz % 2 == 0 ? khz : khz + 1) << half;
    ASSERT_EQ(searched(above), khz + 1) << above;
  }
}

TEST(ReadHertz, AnyByteStringGivesAConsistentAnswer) {
  const std::string alphabet = "0123456789.+-eE5x n" + std::string(1, '\0');
  std::mt19937 rng(4532);
  for (int i = 0; i < 20000; ++i) {
    std::string text(rng() % 24, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    const HertzReading r = ReadHertzArgument(text);
    ASSERT_EQ(r.hz.has_value(), r.rejection == R::None) << text;
    if (r.hz) {
      ASSERT_TRUE(IsValidRequest(RoundedToKHz(*r.hz))) << text;
    }
    const HertzReading fine = ReadHertzArgument(text, true);
    ASSERT_EQ(fine.hz.has_value(), fine.rejection == R::None) << text;
    if (fine.hz) {
      ASSERT_TRUE(IsValidRequest(*fine.hz)) << text;
      ASSERT_EQ(fine.hz, r.hz) << "whatever fine tuning takes, the default search takes too";
    }
  }
}

DialMapping MappingOf(const char* multiplier, const char* offsetKHz) {
  const auto made = DialMapping::Make(std::get<Multiplier>(Multiplier::Parse(multiplier)),
                                      std::get<Offset>(Offset::Parse(offsetKHz)));
  return std::get<DialMapping>(made);
}

// Under a mapping a set takes the whole Hz of the dial range, in either
// search, and nothing beyond it, however close; far above 2^31 Hz as well.
struct DialRow {
  const char* multiplier;
  const char* offsetKHz;
  std::string text;
  HertzRejection rejection;
  std::int64_t hz;  // when accepted
  friend void PrintTo(const DialRow& row, std::ostream* os) {
    *os << row.multiplier << ", " << row.offsetKHz << " kHz: \"" << row.text << '"';
  }
};

class ReadDialTable : public testing::TestWithParam<DialRow> {};

TEST_P(ReadDialTable, TakesTheWholeHzOfTheDialRange) {
  const DialRow& row = GetParam();
  const DialMapping mapping = MappingOf(row.multiplier, row.offsetKHz);
  for (bool fine : {false, true}) {
    const HertzReading r = ReadDialArgument(row.text, mapping, fine);
    EXPECT_EQ(r.rejection, row.rejection) << (fine ? "fine" : "default");
    EXPECT_EQ(r.hz.has_value(), row.rejection == R::None);
    if (r.hz) {
      EXPECT_EQ(*r.hz, Hz(row.hz));
      EXPECT_TRUE(mapping.range().Contains(*r.hz));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mappings, ReadDialTable,
    testing::Values(
        // CLK2 = dial + 9000 kHz: dials 1 Hz to 21000 kHz.
        DialRow{"1", "9000", "7074000", R::None, 7074000},
        DialRow{"1", "9000", "1", R::None, 1}, DialRow{"1", "9000", "1.5", R::None, 2},
        DialRow{"1", "9000", "0.5", R::OutOfRange, 0}, DialRow{"1", "9000", "0", R::OutOfRange, 0},
        DialRow{"1", "9000", "21000000", R::None, 21000000},
        DialRow{"1", "9000", "21000000.5", R::None, 21000000},
        DialRow{"1", "9000", "21000000.51", R::OutOfRange, 0},
        DialRow{"1", "9000", "-7074000", R::OutOfRange, 0},
        DialRow{"1", "9000", "7074 kHz", R::Malformed, 0},
        DialRow{"1", "9000", "nan", R::Malformed, 0},
        // CLK2 = 9000 kHz - dial: dials 1 Hz to 7000 kHz.
        DialRow{"-1", "-9000", "7000000", R::None, 7000000},
        DialRow{"-1", "-9000", "7000001", R::OutOfRange, 0},
        // CLK2 = 4 x (dial - 12 kHz): dials 512 to 7512 kHz.
        DialRow{"4", "-12", "512000", R::None, 512000},
        DialRow{"4", "-12", "511999.4", R::OutOfRange, 0},
        DialRow{"4", "-12", "7512500", R::OutOfRange, 0},
        // CLK2 = dial / 3: every third of a Hz of CLK2 has its dial; 6000 to 90000 kHz.
        DialRow{"1/3", "0", "6000000", R::None, 6000000},
        DialRow{"1/3", "0", "5999999", R::OutOfRange, 0},
        DialRow{"1/3", "0", "90000000", R::None, 90000000},
        // CLK2 = dial / 1000: dials 2 to 30 GHz, far beyond 32 bits.
        DialRow{"1/1000", "0", "10368100000", R::None, 10368100000},
        DialRow{"1/1000", "0", "1.0368e10", R::None, 10368000000},
        DialRow{"1/1000", "0", "30000000000.000000", R::None, 30000000000},
        DialRow{"1/1000", "0", "30000000001", R::OutOfRange, 0},
        DialRow{"1/1000", "0", "1999999999", R::OutOfRange, 0},
        DialRow{"1/1000", "0", "99999999999999999999999999999", R::OutOfRange, 0},
        DialRow{"1/1000", "0", "1e999999999999999999999", R::OutOfRange, 0}));

// Under the identity a dial is CLK2, and the sets taken are today's.
TEST(ReadDial, UnderTheIdentityItReadsAsReadHertzArgument) {
  const std::string alphabet = "0123456789.+-e5 ";
  std::mt19937 rng(2032);
  const DialMapping identity;
  for (int i = 0; i < 20000; ++i) {
    std::string text(rng() % 14, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    for (bool fine : {false, true}) {
      const HertzReading dial = ReadDialArgument(text, identity, fine);
      const HertzReading hertz = ReadHertzArgument(text, fine);
      ASSERT_EQ(dial.hz, hertz.hz) << text;
      ASSERT_EQ(dial.rejection, hertz.rejection) << text;
    }
  }
  for (const char* edge : {"1999500", "30000500", "1999499.99", "30000501"}) {
    EXPECT_EQ(ReadDialArgument(edge, identity, false).hz, ReadHertzArgument(edge).hz) << edge;
  }
}

}  // namespace
}  // namespace ics307
