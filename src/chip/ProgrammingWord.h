#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "chip/DividerSetting.h"

namespace ics307 {

// The ICS307-2's 24-bit word as the three bytes sent, most significant first:
//   bits 23-22 C1 C0 = 00, 21 TTL = 1, 20-19 F1 F0 = 11 (CLK2 = CLK1 / 2),
//   18-16 S2 S1 S0 = divider code, 15-7 V8..V0 = Vdw, 6-0 R6..R0 = Rdw.
using ProgrammingWord = std::array<std::uint8_t, 3>;

ProgrammingWord MakeProgrammingWord(const DividerSetting& setting);

std::uint32_t WordValue(const ProgrammingWord& word);

// "38 06 8A": upper-case hex pairs separated by single blanks.
std::string HexBytes(const ProgrammingWord& word);

}  // namespace ics307
