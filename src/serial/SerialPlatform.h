#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/LineStatus.h"

namespace ics307 {

// Device path of serial port number n (1-based): "/dev/ttyS0" or "COM1".
std::string PlatformSerialDevice(int n);

// Device numbers (st_rdev) of everything that is or stands for a system
// console: /dev/console, /dev/tty (the terminal the program runs on), every
// console in /sys/class/tty/console/active and every tty that flags itself
// as one. `sysClassTty` replaces /sys/class/tty. Opens no device.
std::vector<std::uint64_t> SystemConsoleDevices(const std::string& sysClassTty = {});

// Where a port gets the console device numbers from; SystemConsoleDevices
// unless a test stands in a device of its own.
using ConsoleDevices = std::function<std::vector<std::uint64_t>()>;

// True when `device` is (a link to) one of the system's active consoles.
// A break on a serial console can reach the kernel's SysRq handler.
bool IsSystemConsole(const std::string& device);

// True when `device` names the same file or the same character device as one
// of `consoles` (paths). Only looks at the file system, never opens anything.
bool IsConsoleAmong(const std::string& device, const std::vector<std::string>& consoles);

// Tells a refused open apart where the toolkit lumps causes together
// (permission denied versus held by another program).
LineFault ClassifyOpenFailure(const std::string& device, LineFault toolkitGuess);

// What most likely stands behind a port that could not be opened, and what
// to do about it, in English, for the command line and the server's log;
// empty for the faults that need no hint. Three things cost users of such
// tools the most time: on Linux the port's group (dialout), a program that
// holds the port (ModemManager probing a new adapter, a terminal program,
// another ics307) and brltty taking CH340 and CP210x adapters.
std::string PortFaultHint(LineFault fault);

// True when the driver of `device` passes a change of RTS alone on to the
// adapter late or never, so that DTR must be written after RTS to carry it:
// Windows' own CDC-ACM driver (service "usbser") sends the lines' state only
// when DTR is written. Asks the device database, opens no port. False on
// Linux, whose cdc_acm sends every change.
bool DropsRtsOnlyChanges(const std::string& device);

// A serial port the system knows of, found without opening any device.
struct SerialPortEntry {
  std::string device;       // "/dev/ttyUSB0", "COM3"
  std::string description;  // driver or product, as far as the system tells
  bool console = false;     // the system console: never driven
};

// The machine's serial ports. On Linux this reads /sys/class/tty (or
// `sysClassTty`) and never opens a device: probing an 8250 UART means opening
// it, and the first one is often the console.
std::vector<SerialPortEntry> ListSerialPorts(const std::string& sysClassTty = {});

}  // namespace ics307
