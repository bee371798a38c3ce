#pragma once

namespace ics307 {

// Requests are whole kHz at the chip's CLK2 output, 2 to 30 MHz.
inline constexpr int kMinRequestKHz = 2000;
inline constexpr int kMaxRequestKHz = 30000;

// The same range in whole Hz, as fine tuning takes its requests.
inline constexpr int kMinRequestHz = kMinRequestKHz * 1000;
inline constexpr int kMaxRequestHz = kMaxRequestKHz * 1000;

constexpr bool IsValidRequest(long long khz) {
  return khz >= kMinRequestKHz && khz <= kMaxRequestKHz;
}

constexpr bool IsValidRequestHz(long long hz) { return hz >= kMinRequestHz && hz <= kMaxRequestHz; }

// The whole kHz nearest to `hz` (>= 0), halves to the even neighbour, as the
// window's presets round: 7074500 gives 7074, 7075500 gives 7076.
constexpr int NearestWholeKHz(int hz) {
  int khz = hz / 1000;
  const int rest = hz % 1000;
  if (rest > 500 || (rest == 500 && khz % 2 != 0)) ++khz;
  return khz;
}

}  // namespace ics307
