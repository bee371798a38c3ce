#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "chip/Ics307.h"
#include "link/ChipReadback.h"
#include "link/LinePort.h"

namespace ics307 {

// How the user chose the port: the built-in emulated chip (--simulate), a
// named device (--port DEVICE), or neither, which means "COM1:".
struct PortOptions {
  bool simulate = false;
  bool deviceGiven = false;  // --port was given, even with an empty name
  std::string device;
  // --rts-with-dtr: write DTR again after every change of RTS, for drivers
  // that pass RTS on only with DTR (SerialLinePort); no effect on the emulator.
  bool rtsWithDtr = false;
  // The emulated chip pauses for real, so a traced run shows a port's timing.
  bool realTimeEmulator = false;
  // The crystal the emulated chip carries, kHz: the run's reference, so that
  // what it reads back matches the readouts.
  double referenceKHz = chip::kReferenceKHz;
};

// An English message when the options cannot go together, else nothing.
std::optional<std::string> PortOptionsError(const PortOptions& options);

// The port a program drives, how to name it, and (emulator only) how to read
// back what the chip latched.
struct ChosenPort {
  std::unique_ptr<LinePort> port;
  // The name for messages; a serial port knows its device only after
  // OPENCOM has resolved "COM1:", so it is asked afresh each time.
  std::function<std::string()> name;
  ChipReader readBack;  // empty for a real port
};

// Builds the port from checked options (PortOptionsError gave nothing).
ChosenPort MakePort(const PortOptions& options);

}  // namespace ics307
