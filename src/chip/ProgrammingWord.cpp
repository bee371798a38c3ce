#include "chip/ProgrammingWord.h"

#include "chip/Ics307.h"

namespace ics307 {
namespace {

// The first byte holds C1 C0 TTL F1 F0 S2 S1 S0: C = 00, TTL = 1 and
// F = 11 (CLK2 = CLK1 / 2) give 56 before the divider code is added.
constexpr int kFirstByteLowBit = chip::kFieldS.lowBit;
constexpr int kControlBits = (1 << (chip::kFieldTTL.lowBit - kFirstByteLowBit)) |
                             (chip::kClk2IsClk1Half << (chip::kFieldF.lowBit - kFirstByteLowBit));
static_assert(kControlBits == 56);

std::uint8_t LowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

ProgrammingWord MakeProgrammingWord(const DividerSetting& setting) {
  const int first = kControlBits + setting.DividerCode;
  const int second = setting.Vdw / 2;  // V8..V1
  // V0 rides on top of R6..R0; a 7-bit Rdw leaves the top bit free for it.
  const int third = setting.Rdw + ((setting.Vdw % 2 != 0) ? 128 : 0);
  return {LowByte(first), LowByte(second), LowByte(third)};
}

std::uint32_t WordValue(const ProgrammingWord& word) {
  return (std::uint32_t{word[0]} << 16) | (std::uint32_t{word[1]} << 8) | word[2];
}

std::string HexBytes(const ProgrammingWord& word) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t byte : word) {
    if (!text.empty()) text += ' ';
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0F];
  }
  return text;
}

}  // namespace ics307
