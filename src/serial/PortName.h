#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ics307 {

// What a port name handed to OPENCOM stands for on this machine: "COM1:" is
// the platform's first serial port (COM1 on Windows, /dev/ttyS0 on Linux),
// unless the user named another device (--port), which then replaces it.
// Returns nothing for a name that is neither "COMn:" nor "COMn".
std::optional<std::string> ResolvePortName(std::string_view portName,
                                           std::string_view deviceOverride);

// True for what a Windows port may be opened by: "COM1".."COM256" (or
// "COM12:"; no leading zero, which names no port), or one name already in
// the device namespace ("\\.\CNCA0", a virtual port's). Anything else
// ("NUL", "C:\\file", "LPT1", "COM0", "COM257", a path through the device
// namespace as "\\.\COM1\..\..\C:\x") is refused before it is opened:
// CreateFileW would open a file or another device there.
bool IsWindowsPortName(std::string_view device);

// The name CreateFileW takes for a COM port: "\\.\COM12" for "COM12" or
// "COM12:" (COM10 and above open only so); a name already in the device
// namespace ("\\.\CNCA0") stays as it is.
std::string Win32DevicePath(std::string_view device);

}  // namespace ics307
