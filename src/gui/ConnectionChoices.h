#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "serial/PortFactory.h"
#include "gui/MenuChoices.h"
#include "gui/PortChoice.h"
#include "serial/SerialPlatform.h"
#include "settings/SettingsFailure.h"

namespace ics307 {

class UserSettings;

// The serial port and the remote control the window runs with, and the
// entries its context menu offers for them. A user who starts the window
// from a desktop menu has no command line, so the choices made in the menu
// are remembered in the settings file and taken at the next start.
//
// At start the command line decides for this run (--port or --simulate;
// --listen), else the user's last choice in the menu, else "COM1:" without
// remote control. A choice from the command line is never stored; one made
// in the menu is taken at once and stored. A settings file that cannot be
// used is neither read (every choice reads as never made) nor written.
class ConnectionChoices {
 public:
  // Where the ports come from: the system, or a test's own.
  struct Ports {
    // The machine's serial ports, found without opening any device (what
    // `ics307 ports` lists).
    std::function<std::vector<SerialPortEntry>()> list;
    // The device "COM1:" stands for on this machine.
    std::string com1;
    // Makes the port for a choice.
    std::function<ChosenPort(const PortOptions&)> make;
  };
  // ListSerialPorts, "COM1:" as the serial port resolves it, and MakePort.
  static Ports SystemPorts();

  // `given`: --port or --simulate of this run (checked: PortOptionsError
  // gave nothing); `listenGiven`: --listen was given.
  ConnectionChoices(Ports ports, UserSettings* settings, const PortOptions& given, bool listenGiven);

  const PortChoice& port() const { return port_; }
  // Remote control chosen on (by --listen, in the menu or remembered).
  bool remote() const { return remote_; }

  // A new port for port(); the emulated chip carries `referenceKHz`, the
  // reference the readouts are computed with.
  ChosenPort MakePort(double referenceKHz) const;

  // Lists the machine's ports afresh, for a menu about to open. Until the
  // first listing the menu offers the chosen port and the emulated chip.
  void Relist();
  // The port submenu: the ports last listed (the system console greyed),
  // the chosen device when the list lacks it, then "Emulierter Chip"; the
  // port in use checked.
  std::vector<MenuChoices::Entry> PortEntries() const;
  // What entry `index` of PortEntries() stands for; nothing for one that
  // cannot be chosen.
  std::optional<PortChoice> ChoiceAt(std::size_t index) const;
  // Whether `choice` is the port in use ("COM1:" and the device it stands
  // for are the same port).
  bool IsCurrent(const PortChoice& choice) const;

  // The user's choices in the menu, taken for this run and stored; why they
  // could not be stored, or nothing.
  std::optional<SettingsFailure> ChoosePort(const PortChoice& choice);
  std::optional<SettingsFailure> ChooseRemote(bool on);

 private:
  struct Offer {
    PortChoice choice;
    MenuChoices::Entry entry;
  };
  std::vector<Offer> Offers() const;
  std::string DeviceOf(const PortChoice& choice) const;
  UserSettings* Usable() const;

  Ports ports_;
  UserSettings* settings_;
  PortChoice port_;
  bool remote_ = false;
  std::vector<SerialPortEntry> listed_;
};

}  // namespace ics307
