#include "chiplink/LineTransfer.h"

#include "chiplink/LinePort.h"
#include "chiplink/ProgrammingWord.h"

// Each step either succeeds or ends the transfer with the error of that step.
#define ICS307_TRY(expr)                  \
  do {                                    \
    LineStatus status_ = (expr);          \
    if (!status_.ok()) return status_;    \
  } while (false)

namespace ics307 {

LineStatus ShiftOutByte(LinePort& port, std::uint8_t value) {
  ICS307_TRY(port.DELAY(kPauseMs));
  for (unsigned mask = 128; mask != 0; mask /= 2) {
    ICS307_TRY(port.RTS(0));
    ICS307_TRY(port.TXD((value & mask) != 0 ? 1 : 0));
    ICS307_TRY(port.DELAY(kPauseMs));  // setup time before the clock rises
    ICS307_TRY(port.RTS(1));
    ICS307_TRY(port.DELAY(kPauseMs));  // hold time before the data may change
  }
  ICS307_TRY(port.DELAY(kPauseMs));
  ICS307_TRY(port.TXD(0));
  return LineStatus::Ok();
}

LineStatus SendProgrammingWord(LinePort& port, const DividerSetting& setting) {
  const ProgrammingWord word = MakeProgrammingWord(setting);
  ICS307_TRY(port.DTR(0));
  for (std::uint8_t byte : word) ICS307_TRY(ShiftOutByte(port, byte));
  ICS307_TRY(port.DTR(1));
  ICS307_TRY(port.DELAY(kPauseMs));
  return LineStatus::Ok();
}

}  // namespace ics307

#undef ICS307_TRY
