#pragma once

#include <optional>
#include <string>

#include "link/ChipReadback.h"
#include "link/LineStatus.h"

namespace ics307 {

// How the port's opening went: OPENCOM("COM1:"), then TIMEINIT, both tried
// even when the first fails, as the window has always done at its load.
struct OpenReport {
  LineStatus opened;  // OPENCOM
  LineStatus timed;   // TIMEINIT
  // The port's name for messages, asked after OPENCOM: a serial port only
  // knows its device once "COM1:" has been resolved.
  std::string portName;
  std::optional<ChipReadback> chip;  // only for a port that can be read back
  // What the port threw instead of answering; empty text when it was no
  // std::exception.
  std::optional<std::string> thrown;

  bool ok() const { return opened.ok() && timed.ok() && !thrown; }
};

}  // namespace ics307
