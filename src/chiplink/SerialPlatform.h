#pragma once

#include <string>

#include "chiplink/LineStatus.h"

namespace ics307 {

// Device path of serial port number n (1-based): "/dev/ttyS0" or "COM1".
std::string PlatformSerialDevice(int n);

// True when `device` is (a link to) one of the system's active consoles.
// A break on a serial console can reach the kernel's SysRq handler.
bool IsSystemConsole(const std::string& device);

// Tells a refused open apart where the toolkit lumps causes together
// (permission denied versus held by another program).
LineFault ClassifyOpenFailure(const std::string& device, LineFault toolkitGuess);

}  // namespace ics307
