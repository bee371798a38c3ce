#include "serial/SerialPlatform.h"

#include <QSerialPortInfo>

namespace ics307 {

std::string PlatformSerialDevice(int n) { return "COM" + std::to_string(n); }

// Windows gives a COM port no console role, so there is no break to fear.
std::vector<std::uint64_t> SystemConsoleDevices(const std::string&) { return {}; }

bool IsConsoleAmong(const std::string&, const std::vector<std::string>&) { return false; }

bool IsSystemConsole(const std::string&) { return false; }

std::string PortFaultHint(LineFault fault) {
  switch (fault) {
    case LineFault::PermissionDenied:
    case LineFault::InUse:
      return "another program has the COM port open: another ics307 (serve, or the "
             "window) or a terminal program; close it and try again";
    case LineFault::NoDevice:
      return "check the name given with --port (COM3) and that the adapter is plugged in; "
             "'ics307 ports' lists the serial ports";
    default:
      return {};
  }
}

LineFault ClassifyOpenFailure(const std::string&, LineFault toolkitGuess) {
  // Windows opens a COM port exclusively; ERROR_ACCESS_DENIED, which Qt
  // reports as a permission error, nearly always means another program has it.
  if (toolkitGuess == LineFault::PermissionDenied) return LineFault::InUse;
  return toolkitGuess;
}

std::vector<SerialPortEntry> ListSerialPorts(const std::string&) {
  // SetupAPI enumeration, which opens no device.
  std::vector<SerialPortEntry> ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    SerialPortEntry port;
    port.device = info.portName().toStdString();
    port.description = info.description().toStdString();
    if (!info.manufacturer().isEmpty()) {
      port.description += " (" + info.manufacturer().toStdString() + ")";
    }
    ports.push_back(std::move(port));
  }
  return ports;
}

}  // namespace ics307
