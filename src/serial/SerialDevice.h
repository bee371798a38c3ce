#pragma once

#include <memory>
#include <optional>
#include <string>

#include "link/LineCall.h"
#include "serial/PortRefusal.h"
#include "serial/SerialPlatform.h"

namespace ics307 {

// One open serial device and its three output lines, through the system's
// own calls: POSIX (SerialDevice_unix.cpp) or Win32 (SerialDevice_win.cpp).
// No flow control, so the program alone drives RTS and DTR; TXD is driven by
// a break. Each failure carries the system's words (errno's, or
// GetLastError's as UTF-8).
class SerialDevice {
 public:
  SerialDevice();
  ~SerialDevice();
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  // Opens `path` ("/dev/ttyUSB0", "COM3"); refuses a console by `consoles`.
  // Anything open before is closed first.
  std::optional<PortRefusal> Open(const std::string& path, const ConsoleDevices& consoles);
  // Asserts (positive voltage) or clears TXD (break), RTS or DTR.
  std::optional<PortRefusal> Drive(LineOp line, bool asserted);
  // Puts the device's settings back and lets it go, and never raises DTR on
  // the way: the chip latches on that rise, and after a word broken off its
  // shift register holds the old word with a few new bits in it. On Windows
  // DTR's control is put back only while DTR is high; on Linux the settings
  // put back keep the speed (no way out of B0, which would raise DTR) and
  // the last close lowers DTR at most (HUPCL).
  void Close();
  bool isOpen() const;

 private:
  struct Handle;  // what the platform keeps of an open device
  std::unique_ptr<Handle> handle_;
};

}  // namespace ics307
