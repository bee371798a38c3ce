#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "serial/PortRefusal.h"
#include "serial/SerialPlatform.h"

namespace ics307 {

// The device a port path names, looked up once and opened once.
//
// A check by path and an open by path are two lookups: a link switched in
// between (or a device node replaced) would have the console opened and
// broken after it passed the check. So the path is looked up once, into a
// descriptor that only marks the file (O_PATH) and opens nothing: the kind
// of file and its device number are checked there, before any driver sees an
// open. The device is then opened through that descriptor (/proc/self/fd/N),
// never by name again, and the opened descriptor is checked once more (the
// same device, still no console) and locked (flock), so that every name of
// the device meets the same lock.
class DeviceClaim {
 public:
  using Refusal = PortRefusal;

  DeviceClaim() = default;
  ~DeviceClaim() { Release(); }
  DeviceClaim(const DeviceClaim&) = delete;
  DeviceClaim& operator=(const DeviceClaim&) = delete;

  // Claims the device `path` leads to, unless it is a console by `consoles`
  // (read before the open and again once the device is open). Any earlier
  // claim is released first.
  std::optional<Refusal> Take(const std::string& path, const ConsoleDevices& consoles);

  // Refused unless `opened` is the claimed device and no console by `consoles`.
  std::optional<Refusal> Confirm(std::intptr_t opened, const ConsoleDevices& consoles) const;

  // The claimed device's own name ("/dev/ttyUSB0" for a link to it), which
  // names its lock file; empty without a claim.
  const std::string& systemPath() const { return systemPath_; }

  // The device, open for reading and writing (O_NOCTTY, O_NONBLOCK); -1
  // without a claim.
  int descriptor() const { return held_; }

  void Release();

 private:
  int held_ = -1;
  std::uint64_t claimedFile_ = 0;    // inode of the file looked up
  std::uint64_t claimedMount_ = 0;   // st_dev of that file
  std::uint64_t claimedDevice_ = 0;  // st_rdev: the device number
  std::string systemPath_;
};

}  // namespace ics307
