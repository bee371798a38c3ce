#include "chiplink/Ics307Word.h"

#include <array>

namespace ics307 {
namespace {

constexpr long long kRefKHz = 20000;
constexpr std::array<int, 8> kOutputDividers = {10, 2, 8, 4, 5, 7, 3, 6};
constexpr int kClk2IsClk1Half = 3;

int Bits(std::uint32_t word, int lowBit, int count) {
  return static_cast<int>((word >> lowBit) & ((1u << count) - 1u));
}

}  // namespace

Ics307Word Ics307Word::Decode(std::uint32_t word) {
  Ics307Word w;
  w.C = Bits(word, 22, 2);
  w.TTL = Bits(word, 21, 1);
  w.F = Bits(word, 19, 2);
  w.S = Bits(word, 16, 3);
  w.V = Bits(word, 7, 9);
  w.R = Bits(word, 0, 7);
  return w;
}

int OutputDividerForCode(int s) { return kOutputDividers[static_cast<size_t>(s & 7)]; }

double Ics307Word::VcoKHz() const {
  return static_cast<double>(kRefKHz * 2 * (V + 8)) / static_cast<double>(R + 2);
}

double Ics307Word::Clk1KHz() const {
  return static_cast<double>(kRefKHz * 2 * (V + 8)) /
         static_cast<double>((R + 2) * OutputDivider());
}

std::optional<double> Ics307Word::Clk2KHz() const {
  if (F != kClk2IsClk1Half) return std::nullopt;
  return static_cast<double>(kRefKHz * 2 * (V + 8)) /
         static_cast<double>((R + 2) * OutputDivider() * 2);
}

std::optional<long long> Ics307Word::Clk2TenthsKHz() const {
  if (F != kClk2IsClk1Half) return std::nullopt;
  return (kRefKHz * 2 * (V + 8) * 10) / (static_cast<long long>(R + 2) * OutputDivider() * 2);
}

}  // namespace ics307
