#pragma once

#include <cstdint>

#include "chip/DividerSetting.h"
#include "link/LineStatus.h"

namespace ics307 {

class LinePort;

// One pause between line changes, ms. The chip needs far less; this is what
// keeps each level stable long enough through slow USB adapters.
inline constexpr double kPauseMs = 0.1;

// What one transfer of the 24-bit word costs on the LinePort: per byte a
// pause, 8 x (RTS 0, TXD, pause, RTS 1, pause), a pause and TXD 0; around the
// three bytes DTR 0 and DTR 1, then a last pause.
inline constexpr int kBitsPerTransfer = 24;
inline constexpr int kPausesPerTransfer = 3 * (1 + 8 * 2 + 1) + 1;               // 55
inline constexpr int kLineSettingsPerTransfer = 3 * (8 * 3 + 1) + 2;             // 77
inline constexpr int kCallsPerTransfer = kPausesPerTransfer + kLineSettingsPerTransfer;  // 132

// Shifts one byte out, most significant bit first: each bit goes on TXD while
// RTS is low and is taken by the chip on the following rise of RTS.
LineStatus ShiftOutByte(LinePort& port, std::uint8_t value);

// DTR low, the three bytes of the programming word, DTR high (the chip
// latches the word on that rise), one last pause. Stops at the first failed
// call and returns its error.
LineStatus SendProgrammingWord(LinePort& port, const DividerSetting& setting);

}  // namespace ics307
