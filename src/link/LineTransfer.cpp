#include "link/LineTransfer.h"

#include "link/LinePort.h"
#include "chip/ProgrammingWord.h"

namespace ics307 {

// Every step either succeeds or ends the transfer with the error of that step.
LineStatus ShiftOutByte(LinePort& port, std::uint8_t value) {
  if (LineStatus s = port.DELAY(kPauseMs); !s) return s;
  for (unsigned mask = 128; mask != 0; mask /= 2) {
    if (LineStatus s = port.RTS(0); !s) return s;
    if (LineStatus s = port.TXD((value & mask) != 0 ? 1 : 0); !s) return s;
    if (LineStatus s = port.DELAY(kPauseMs); !s) return s;  // setup before the clock rises
    if (LineStatus s = port.RTS(1); !s) return s;
    if (LineStatus s = port.DELAY(kPauseMs); !s) return s;  // hold before the data may change
  }
  if (LineStatus s = port.DELAY(kPauseMs); !s) return s;
  return port.TXD(0);
}

LineStatus SendProgrammingWord(LinePort& port, const DividerSetting& setting) {
  const ProgrammingWord word = MakeProgrammingWord(setting);
  if (LineStatus s = port.DTR(0); !s) return s;
  for (std::uint8_t byte : word) {
    if (LineStatus s = ShiftOutByte(port, byte); !s) return s;
  }
  if (LineStatus s = port.DTR(1); !s) return s;  // the chip latches on this rise
  return port.DELAY(kPauseMs);
}

}  // namespace ics307
