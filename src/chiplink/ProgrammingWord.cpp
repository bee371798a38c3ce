#include "chiplink/ProgrammingWord.h"

namespace ics307 {
namespace {

// C1 C0 = 00, TTL = 1, F1 F0 = 11: 0b0011_1000 before the divider code is added.
constexpr int kControlBits = 56;

std::uint8_t LowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

ProgrammingWord MakeProgrammingWord(const DividerSetting& setting) {
  const int first = kControlBits + setting.DividerCode;
  const int second = setting.Vdw / 2;  // V8..V1
  // V0 rides on top of R6..R0; Rdw <= 60 keeps R6 clear for it.
  const int third = setting.Rdw + ((setting.Vdw % 2 != 0) ? 128 : 0);
  return {LowByte(first), LowByte(second), LowByte(third)};
}

std::uint32_t WordValue(const ProgrammingWord& word) {
  return (std::uint32_t{word[0]} << 16) | (std::uint32_t{word[1]} << 8) | word[2];
}

}  // namespace ics307
