#pragma once

#include <cstdint>
#include <optional>

namespace ics307 {

inline constexpr double kVcoMinKHz = 55000.0;
inline constexpr double kVcoMaxKHz = 400000.0;

// The chip's VCO is specified from 55 to 400 MHz.
constexpr bool VcoInChipRange(double vcoKHz) {
  return vcoKHz >= kVcoMinKHz && vcoKHz <= kVcoMaxKHz;
}

// Output divider for S2 S1 S0 (0 -> 10, 1 -> 2, 2 -> 8, 3 -> 4, 4 -> 5, 5 -> 7, 6 -> 3, 7 -> 6).
int OutputDividerForCode(int s);

// A latched 24-bit programming word as the ICS307-2 reads it.
struct Ics307Word {
  int C = 0;    // bits 23-22, C1 C0
  int TTL = 0;  // bit 21
  int F = 0;    // bits 20-19, F1 F0: CLK2 function
  int S = 0;    // bits 18-16, S2 S1 S0: output divider select
  int V = 0;    // bits 15-7, V8..V0: VCO divider word
  int R = 0;    // bits 6-0, R6..R0: reference divider word

  static Ics307Word Decode(std::uint32_t word);

  int OutputDivider() const { return OutputDividerForCode(S); }
  // 20000 kHz x 2 x (V + 8) / (R + 2)
  double VcoKHz() const;
  bool VcoInRange() const { return VcoInChipRange(VcoKHz()); }
  // VCO / output divider
  double Clk1KHz() const;
  // CLK1 / 2 when F1 F0 = 11; other CLK2 functions are not modelled.
  std::optional<double> Clk2KHz() const;
  // CLK2 cut to 0.1 kHz with exact integer arithmetic, in units of 0.1 kHz.
  std::optional<long long> Clk2TenthsKHz() const;
};


}  // namespace ics307
