#pragma once

#include <string>

namespace ics307 {

// The port the window drives: the built-in emulated chip, a device
// ("/dev/ttyUSB0", "COM3"), or neither, which is "COM1:" as the system
// resolves it (/dev/ttyS0 on Linux, COM1 on Windows).
struct PortChoice {
  bool emulated = false;
  std::string device;  // empty: "COM1:"

  bool operator==(const PortChoice&) const = default;
};

}  // namespace ics307
