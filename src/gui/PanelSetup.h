#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "chip/DialMapping.h"
#include "link/ChipReadback.h"
#include "settings/ReferenceChoice.h"

namespace ics307 {

class ConnectionChoices;
class RemoteSwitch;
class UserSettings;

// What the panel needs to know about the port besides its six operations,
// and where it remembers its settings.
struct PanelSetup {
  // The name the status line gives the port; asked afresh every time, since
  // a serial port only knows its device after OPENCOM has resolved "COM1:".
  std::function<std::string()> portName = [] { return std::string("COM1:"); };
  // With the built-in chip: the window reads back what the chip now delivers.
  ChipReader readBack;
  // Both are asked on the thread that drives the port, right after it has
  // opened the port or sent a word, since they look into the port.

  // A transfer this long is worth telling about: while one runs past it the
  // status line says a transfer is running, and after it how long it took.
  // On a native port a transfer takes 5.5 ms; through a USB adapter, where
  // each of its line changes costs 1 to 5 ms, 80 to 400 ms.
  std::chrono::milliseconds slowTransfer{100};

  // The reference at start: --reference-khz, the stored calibration or the board's crystal.
  ReferenceChoice reference;
  // The dial mapping at start: --offset-khz and --multiplier over the stored
  // mapping. With a stored mapping the file's cannot be used for, the
  // identity, and the status line says so.
  DialMapping mapping;
  bool storedMappingProblem = false;
  // The settings file the window remembers its fine tuning, presets and
  // calibration in; none (tests): the window remembers nothing. A file that
  // cannot be used is never written: the window says so and runs on its
  // built-in values.
  UserSettings* settings = nullptr;
  // Record in the settings file, when the window closes, the last frequency
  // it programmed; off for the emulated chip, which is not the one on the port.
  // A port chosen in the menu decides this afresh: on for a serial port.
  bool recordProgrammed = false;

  // The serial port and remote control the window runs with, and the menu
  // entries for choosing them; none (tests): the menu has neither. `remote`
  // starts and stops the window's server; none: no remote-control entry.
  ConnectionChoices* connections = nullptr;
  RemoteSwitch* remote = nullptr;
};

}  // namespace ics307
