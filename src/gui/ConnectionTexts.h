#pragma once

#include <string>

namespace ics307 {

// The German texts of the context menu's port and remote-control entries,
// and of a remote control that cannot listen, as UTF-8.

// The submenu of serial ports: "Serieller Anschluss".
std::string PortMenuText();
// The built-in emulated chip (what --simulate drives): "Emulierter Chip".
std::string EmulatedChipEntryText();
// A port as the system lists it: "/dev/ttyUSB0 – FT232R USB UART (ftdi_sio)";
// the system console is marked, since the window never drives it.
std::string PortEntryText(const std::string& device, const std::string& description, bool console);
// Remote control on/off: "Fernsteuerung (127.0.0.1:4532)".
std::string RemoteEntryText(const std::string& endpoint);
// The server could not listen; `why` is the system's own words.
std::string RemoteUnavailableText(const std::string& endpoint, const std::string& why);

}  // namespace ics307
