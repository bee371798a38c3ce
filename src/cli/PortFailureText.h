#pragma once

#include <iosfwd>
#include <string>

#include "chip/ProgrammingWord.h"
#include "link/ChipReadback.h"
#include "link/InterruptiblePort.h"
#include "link/LineStatus.h"

namespace ics307 {

// The messages of the commands that program the chip (set, sweep) about
// their port: one wording for both.

// A port name comes from the user or the system and may hold anything, a
// terminal's escape sequences among it: quoted, like a request value.
std::string ShownPortName(const std::string& port);

// The failed operation, its port and reason on stderr, and the likely cause
// or what to do on a line of its own; returns kExitPortFailed.
int ReportLineFailure(std::ostream& err, const LineError& error);

// Why the chip kept its old word after a transfer that stopped with DTR low.
extern const char* const kDtrStayedLow;

// What the chip did with a transfer that did not finish, by what became of
// DTR; empty when no line was driven (the open failed, or DTR's first
// setting): nothing of this transfer reached the chip.
std::string ChipAfterFailure(InterruptiblePort::Strobe strobe, const ProgrammingWord& word);

// The built-in emulated chip after a transfer that went through: whether it
// latched `word` and can tell its CLK2, without a protocol fault on the
// lines; what went wrong is said on `err` otherwise.
bool EmulatedChipTook(std::ostream& err, const ChipReadback& chip, const ProgrammingWord& word);

}  // namespace ics307
