#pragma once

#include <iosfwd>
#include <string>

namespace ics307 {

// `ics307 ports`: the serial ports the system knows of, with a description
// and a mark on the system console. Opens no device.
class PortsCommand {
 public:
  // `sysClassTty` replaces /sys/class/tty (Linux only; for tests).
  explicit PortsCommand(std::string sysClassTty = {}) : sysClassTty_(std::move(sysClassTty)) {}

  int Run(std::ostream& out, std::ostream& err) const;

 private:
  std::string sysClassTty_;
};

}  // namespace ics307
