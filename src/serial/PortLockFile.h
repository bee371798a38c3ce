#pragma once

#include <optional>
#include <string>
#include <vector>

#include "serial/PortRefusal.h"

namespace ics307 {

// The lock file that tells other programs a serial port is in use, in the
// folder and the format Qt Serial Port has always used, so that terminal
// programs, older builds of this one and other Qt programs still see the
// port as taken:
//   <folder>/LCK..<name>  where <name> is the device path without "/dev/"
//                         and with '/' as '_' ("LCK..ttyUSB0", "LCK..pts_3")
//   pid, program, host name, machine id and boot id, one a line
// The folder is the first of `folders` that can be read and either holds
// the file already or can be written. The file is held with flock(2) as
// long as the port is open: a program that finds it and thinks it stale
// (Qt does so after 30 s) cannot take it over while this one lives.
// A lock file left by a process that is gone (on this machine: its pid no
// longer runs, runs another program, or the machine has booted since) is
// taken over. One the owner of which cannot be told is left alone unless
// it is older than 30 s and nobody holds it. Anything at the path but a
// regular file of at most a few KiB (a fifo, a link, a folder, a socket, a
// huge file: the lock folders are world-writable) is no program's lock
// file: the port counts as held by an unknown program, at once, and the
// thing is left alone.
class PortLockFile {
 public:
  // Qt Serial Port's folders, in its order.
  static std::vector<std::string> StandardFolders();
  // "LCK..ttyUSB0" for "/dev/ttyUSB0".
  static std::string FileName(const std::string& devicePath);

  explicit PortLockFile(std::vector<std::string> folders = StandardFolders());
  ~PortLockFile() { Release(); }
  PortLockFile(const PortLockFile&) = delete;
  PortLockFile& operator=(const PortLockFile&) = delete;

  // Makes the lock file for `devicePath` (the device's own name). Refused as
  // InUse when a living program holds it. Any earlier lock is released first.
  std::optional<PortRefusal> Take(const std::string& devicePath);

  // The lock file held; empty without one.
  const std::string& path() const { return path_; }

  // Removes the lock file and lets it go.
  void Release();

 private:
  std::vector<std::string> folders_;
  int held_ = -1;
  std::string path_;
};

}  // namespace ics307
