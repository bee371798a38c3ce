#pragma once

#include <cstdint>

#include "chiplink/LineStatus.h"
#include "tuning/DividerSetting.h"

namespace ics307 {

class LinePort;

// One pause between line changes, ms. The chip needs far less; this is what
// keeps each level stable long enough through slow USB adapters.
inline constexpr double kPauseMs = 0.1;

// Shifts one byte out, most significant bit first: each bit goes on TXD while
// RTS is low and is taken by the chip on the following rise of RTS.
LineStatus ShiftOutByte(LinePort& port, std::uint8_t value);

// DTR low, the three bytes of the programming word, DTR high (the chip
// latches the word on that rise), one last pause: 132 line calls, 55 of them
// pauses. Stops at the first failed call and returns its error.
LineStatus SendProgrammingWord(LinePort& port, const DividerSetting& setting);

}  // namespace ics307
