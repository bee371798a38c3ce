#pragma once

#include "chip/Frequency.h"

namespace ics307 {

// Requests are whole kHz at the chip's CLK2 output, 2 to 30 MHz.
inline constexpr KHz kMinRequestKHz{2000};
inline constexpr KHz kMaxRequestKHz{30000};

// The same range in whole Hz, as fine tuning takes its requests.
inline constexpr Hz kMinRequestHz = kMinRequestKHz.hz();
inline constexpr Hz kMaxRequestHz = kMaxRequestKHz.hz();

constexpr bool IsValidRequest(KHz khz) { return khz >= kMinRequestKHz && khz <= kMaxRequestKHz; }

constexpr bool IsValidRequest(Hz hz) { return hz >= kMinRequestHz && hz <= kMaxRequestHz; }

}  // namespace ics307
