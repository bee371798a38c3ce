#pragma once

#include <string>
#include <utility>

namespace ics307 {

// Why a line operation failed, coarse enough for a translated message.
enum class LineFault {
  NoDevice,          // the device does not exist (adapter not plugged in, typo), or
                     // nothing answers behind its node (ENXIO: the adapter is gone)
  PermissionDenied,  // the user may not open the device
  InUse,             // another program holds the port
  ConsoleRefused,    // the device is the system console; a break there can reach SysRq
  NotASerialDevice,  // the path leads to a directory, a file, a pipe or nowhere sensible
                     // (ENOTDIR, EISDIR, ELOOP)
  NoModemLines,      // the device has no RTS/DTR control (a pseudo-terminal, for one)
  DeviceLost,        // the device went away while open (adapter pulled out)
  NotOpen,           // a line operation without an open port
  InvalidArgument,   // a level or pause the port cannot carry out
  Interrupted,       // the user stopped the program (a signal) before the operation
  Other,
};

struct LineError {
  std::string port;       // "/dev/ttyUSB0", "COM7", "emulator"
  std::string operation;  // "OPENCOM", "RTS", ...
  LineFault fault = LineFault::Other;
  std::string reason;     // the system's own words

  // "RTS on /dev/ttyUSB0 failed: Input/output error"
  std::string Describe() const;
};

// Outcome of one line operation or of a whole transfer.
class [[nodiscard]] LineStatus {
 public:
  LineStatus() = default;  // success
  static LineStatus Ok() { return {}; }
  static LineStatus Failed(LineError error) {
    LineStatus s;
    s.failed_ = true;
    s.error_ = std::move(error);
    return s;
  }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const LineError& error() const { return error_; }

 private:
  bool failed_ = false;
  LineError error_;
};

const char* LineFaultName(LineFault fault);

}  // namespace ics307
