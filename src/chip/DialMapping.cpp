#include "chip/DialMapping.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

#include "chip/Ics307.h"
#include "chip/ReadoutText.h"
#include "chip/RequestRange.h"
#include "chip/Unsigned128.h"

namespace ics307 {
namespace {

constexpr Hz kLowestClk2 = kMinRequestHz;
constexpr Hz kHighestClk2 = kMaxRequestHz;
// Beyond this a dial's CLK2 is not worked out (P x dial would pass 64 bits);
// no radio's dial comes near it.
constexpr std::int64_t kMaxDialHz = 1'000'000'000'000'000;

std::int64_t CeilDiv(std::int64_t value, std::int64_t divisor) {  // divisor > 0
  const std::int64_t q = value / divisor;
  return q + (value % divisor > 0 ? 1 : 0);
}

std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {  // divisor > 0
  const std::int64_t q = value / divisor;
  return q - (value % divisor < 0 ? 1 : 0);
}

// The dial for a CLK2 bound: dial = CLK2 x Q / P - offset, exactly.
ExactHz DialFor(Hz clk2, const Multiplier& m, const Offset& o) {
  return ExactHz::Ratio(clk2.count() * m.q() - o.hz().count() * m.p(), m.p());
}

DialRange RangeOf(const Multiplier& m, const Offset& o) {
  DialRange range;
  range.exactLow = DialFor(kLowestClk2, m, o);
  range.exactHigh = DialFor(kHighestClk2, m, o);
  // Under inversion the lowest CLK2 gives the highest dial.
  if (m.inverts()) std::swap(range.exactLow, range.exactHigh);
  range.lowHz = std::max(range.exactLow.Ceil(), Hz(1));
  range.highHz = range.exactHigh.Floor();
  const std::int64_t perKHz = KHz::kHzPerKHz;
  range.lowKHz =
      KHz(static_cast<int>(std::max<std::int64_t>(CeilDiv(range.lowHz.count(), perKHz), 1)));
  range.highKHz =
      KHz(static_cast<int>(std::max<std::int64_t>(FloorDiv(range.highHz.count(), perKHz), 0)));
  return range;
}

std::string ChipRangeText() {
  return RequestedReadoutText(kMinRequestKHz) + " to " + RequestedReadoutText(kMaxRequestKHz) +
         " kHz";
}

std::string RangeText(const DialRange& range) {
  return KHzText(range.lowHz) + " to " + KHzText(range.highHz) + " kHz";
}

// An exact CLK2 in kHz. A value between whole Hz is named by the whole Hz
// beside it that lies further from the chip's range (so the text never seems
// to lie within it), with "about" in front.
std::string Clk2Text(const ExactHz& clk2) {
  if (clk2.IsWholeHz()) return KHzText(clk2.Floor()) + " kHz";
  const Hz shown = clk2.Floor() < kLowestClk2     ? clk2.Floor()
                   : clk2.Floor() >= kHighestClk2 ? clk2.Ceil()
                                                  : clk2.NearestHalfEven();
  return "about " + KHzText(shown) + " kHz";
}

bool WithinChip(const ExactHz& clk2) {
  return clk2.Floor() >= kLowestClk2 &&
         (clk2.Floor() < kHighestClk2 || clk2 == ExactHz(kHighestClk2));
}

// A reference as the program reads and stores it: the shortest decimal that
// reads back as the same double (what --reference-khz and the settings file
// hold), digits x 10^-decimals. 20000.6 is 200006 x 10^-1, not the double's
// binary value 20000.5999999999985..., so a dial readout agrees with the CLK2
// readout where CLK2 lies on a tenth of a kHz. At most 17 significant digits.
struct DecimalValue {
  std::uint64_t digits = 0;
  int decimals = 0;
};

DecimalValue ShortestDecimal(double positive) {
  std::array<char, 64> buf{};
  const auto res =
      std::to_chars(buf.data(), buf.data() + buf.size(), positive, std::chars_format::fixed);
  DecimalValue v;
  bool fraction = false;
  for (const char* c = buf.data(); c != res.ptr; ++c) {
    if (*c == '.') {
      fraction = true;
      continue;
    }
    v.digits = v.digits * 10 + static_cast<std::uint64_t>(*c - '0');
    if (fraction) ++v.decimals;
  }
  return v;
}

std::uint64_t PowerOfTen(int exponent) {
  std::uint64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

}  // namespace

DialMapping::DialMapping() : DialMapping(Multiplier(), Offset(), RangeOf(Multiplier(), Offset())) {}

DialMapping::DialMapping(Multiplier multiplier, Offset offset, DialRange range)
    : multiplier_(multiplier), offset_(offset), range_(range) {}

std::variant<DialMapping, std::string> DialMapping::Make(Multiplier multiplier, Offset offset) {
  const DialMapping mapping(multiplier, offset, RangeOf(multiplier, offset));
  const DialRange& range = mapping.range();
  if (range.highHz < range.lowHz) {
    return "under " + mapping.Formula() + " no dial above 0 kHz gives a CLK2 within the chip's " +
           ChipRangeText();
  }
  if (range.highKHz < range.lowKHz) {
    return "under " + mapping.Formula() + " the dials that give a CLK2 within the chip's " +
           ChipRangeText() + ", " + RangeText(range) + ", hold no whole kHz";
  }
  return mapping;
}

bool DialMapping::identity() const { return multiplier_ == Multiplier() && offset_ == Offset(); }

ExactHz DialMapping::Clk2(Hz dial) const {
  return ExactHz::Ratio(multiplier_.p() * (dial + offset_.hz()).count(), multiplier_.q());
}

std::variant<Hz, std::string> DialMapping::Clk2Request(Hz dial, bool fine) const {
  if (!range_.Contains(dial)) return Refusal(dial);
  const ExactHz clk2 = Clk2(dial);
  return fine ? clk2.NearestHalfEven() : clk2.NearestKHzHalfEven().hz();
}

std::string DialMapping::Refusal(Hz dial) const {
  std::string text =
      "dial " + KHzText(dial) + " kHz lies outside the dial range " + RangeText(range_);
  if (dial > Hz(kMaxDialHz) || dial < Hz(-kMaxDialHz)) {
    return text + ", far beyond any CLK2 within the chip's " + ChipRangeText();
  }
  const ExactHz clk2 = Clk2(dial);
  text += ": it would need CLK2 " + Clk2Text(clk2);
  if (WithinChip(clk2)) return text + ", but a dial must lie above 0 kHz";
  return text + ", outside the chip's " + ChipRangeText();
}

ExactHz DialMapping::AchievedDial(const DividerSetting& setting, double referenceKHz) const {
  // CLK2 = reference x 2 (VDW + 8) / ((RDW + 2) x output divider x 2) kHz, so
  // the dial is 1000 x reference x (VDW + 8) x Q / ((RDW + 2) x output
  // divider x P) Hz - offset. With the reference's digits that is a product
  // of at most 58 + 19 bits over at most 20 + 34 bits.
  const DecimalValue reference = ShortestDecimal(referenceKHz);
  constexpr int kDecimalsPerKHz = 3;  // 1000 Hz
  const auto dividers = static_cast<std::uint64_t>(setting.Rdw + 2) *
                        static_cast<std::uint64_t>(chip::OutputDividerForCode(setting.DividerCode));
  const auto p =
      static_cast<std::uint64_t>(multiplier_.inverts() ? -multiplier_.p() : multiplier_.p());
  const std::uint64_t numerator =
      reference.digits * PowerOfTen(std::max(kDecimalsPerKHz - reference.decimals, 0));
  const std::uint64_t denominator =
      dividers * p * PowerOfTen(std::max(reference.decimals - kDecimalsPerKHz, 0));
  const std::uint64_t factor =
      static_cast<std::uint64_t>(setting.Vdw + 8) * static_cast<std::uint64_t>(multiplier_.q());
  const Unsigned128::Division d = Unsigned128::Product(numerator, factor).DividedBy(denominator);
  const ExactHz magnitude =
      ExactHz::Mixed(static_cast<std::int64_t>(d.quotient), d.remainder, denominator);
  return (multiplier_.inverts() ? -magnitude : magnitude) - offset_.hz();
}

std::string DialMapping::AchievedDialReadout(const DividerSetting& setting,
                                             const TuningMode& mode) const {
  const ExactHz dial = AchievedDial(setting, mode.referenceKHz);
  if (mode.fine) return FineAchievedReadoutText(dial.NearestHalfAway());
  // A multiple of 0.1 kHz as a double prints back as exactly its digits.
  return AchievedReadoutText(static_cast<double>(dial.FloorTenthsKHz()) / 10.0);
}

std::string DialMapping::Formula() const {
  const Hz o = offset_.hz();
  const bool unity = multiplier_ == Multiplier();
  const std::string factor = multiplier_.ShortText() + " x ";
  if (o == Hz(0)) return unity ? "CLK2 = dial" : "CLK2 = " + factor + "dial";
  const std::string sum =
      o > Hz(0) ? "dial + " + KHzText(o) + " kHz" : "dial - " + KHzText(Hz(0) - o) + " kHz";
  if (unity) return "CLK2 = " + sum;
  // The inverted VFO, CLK2 = IF - dial, is written as it is thought of.
  if (multiplier_ == *Multiplier::Of(-1, 1) && o < Hz(0)) {
    return "CLK2 = " + KHzText(Hz(0) - o) + " kHz - dial";
  }
  return "CLK2 = " + factor + "(" + sum + ")";
}

std::string DialMapping::Line() const {
  return "mapping: " + Formula() + ", dial " + RangeText(range_);
}

}  // namespace ics307
