#pragma once

namespace ics307 {

// Requests are whole kHz at the chip's CLK2 output, 2 to 30 MHz.
inline constexpr int kMinRequestKHz = 2000;
inline constexpr int kMaxRequestKHz = 30000;

constexpr bool IsValidRequest(long long khz) {
  return khz >= kMinRequestKHz && khz <= kMaxRequestKHz;
}

}  // namespace ics307
