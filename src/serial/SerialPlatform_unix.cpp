#include "serial/SerialPlatform.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace ics307 {

bool DropsRtsOnlyChanges(const std::string&) { return false; }
namespace {

namespace fs = std::filesystem;

// The kernel lists every console it writes to here, "tty0 ttyS0" for one.
constexpr const char* kActiveConsoles = "/sys/class/tty/console/active";
constexpr const char* kDefaultSysClassTty = "/sys/class/tty";

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf) == nullptr) return {};
  return buf;
}

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The driver that owns the port. Newer kernels put a serial-core "port" and
// "ctrl" device between the tty and the hardware; their drivers say nothing,
// so the search goes on upwards to the UART's or adapter's own driver.
std::string DriverName(const fs::path& deviceDir) {
  std::error_code ec;
  fs::path dir = fs::canonical(deviceDir, ec);
  if (ec) return {};
  for (int up = 0; up < 4 && dir.has_parent_path() && dir != dir.root_path(); ++up) {
    const fs::path target = fs::read_symlink(dir / "driver", ec);
    if (!ec && target.string().find("/serial-base/") == std::string::npos) {
      return target.filename().string();
    }
    dir = dir.parent_path();
  }
  return {};
}

// A USB adapter names itself in the "product" file of its USB device, a few
// levels above the tty's device directory.
std::string UsbProduct(const fs::path& deviceDir) {
  std::error_code ec;
  fs::path dir = fs::canonical(deviceDir, ec);
  if (ec) return {};
  for (int up = 0; up < 4 && dir.has_parent_path() && dir != dir.root_path(); ++up) {
    if (fs::exists(dir / "product", ec)) return FirstLine(dir / "product");
    dir = dir.parent_path();
  }
  return {};
}

// A tty's "dev" file in sysfs holds its number as "4:64".
std::optional<std::uint64_t> DeviceNumberIn(const fs::path& devFile) {
  std::istringstream text(FirstLine(devFile));
  unsigned int major = 0;
  unsigned int minor = 0;
  char colon = 0;
  if (!(text >> major >> colon >> minor) || colon != ':') return std::nullopt;
  return ::makedev(major, minor);
}

std::optional<std::uint64_t> DeviceNumberOf(const std::string& device) {
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  return st.st_rdev;
}

bool IsAmong(std::uint64_t device, const std::vector<std::uint64_t>& devices) {
  return std::find(devices.begin(), devices.end(), device) != devices.end();
}

}  // namespace

std::vector<std::uint64_t> SystemConsoleDevices(const std::string& sysClassTty) {
  const fs::path root = sysClassTty.empty() ? fs::path(kDefaultSysClassTty) : fs::path(sysClassTty);
  std::vector<std::uint64_t> devices;
  // Opening either of these opens whatever terminal they stand for, which
  // may well be the console.
  for (const char* alias : {"/dev/console", "/dev/tty"}) {
    if (const auto number = DeviceNumberOf(alias)) devices.push_back(*number);
  }
  std::istringstream active(FirstLine(root / "console" / "active"));
  for (std::string name; active >> name;) {
    auto number = DeviceNumberIn(root / name / "dev");
    if (!number) number = DeviceNumberOf("/dev/" + name);
    if (number) devices.push_back(*number);
  }
  // Serial-core ports also flag themselves ("Y" in .../ttyS0/console).
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) {
    if (FirstLine(entry.path() / "console") != "Y") continue;
    if (const auto number = DeviceNumberIn(entry.path() / "dev")) devices.push_back(*number);
  }
  return devices;
}

std::string PlatformSerialDevice(int n) { return "/dev/ttyS" + std::to_string(n - 1); }

bool IsConsoleAmong(const std::string& device, const std::vector<std::string>& consoles) {
  if (device.empty()) return false;
  const std::string real = RealPath(device);
  struct stat devStat {};
  const bool haveDev = ::stat(device.c_str(), &devStat) == 0 && S_ISCHR(devStat.st_mode);
  for (const std::string& console : consoles) {
    if (!real.empty() && real == RealPath(console)) return true;
    struct stat conStat {};
    // The same major:minor under another name (a second device node, a
    // bind mount) is the same line.
    if (haveDev && ::stat(console.c_str(), &conStat) == 0 && S_ISCHR(conStat.st_mode) &&
        conStat.st_rdev == devStat.st_rdev) {
      return true;
    }
  }
  return false;
}

bool IsSystemConsole(const std::string& device) {
  const auto number = DeviceNumberOf(device);
  return number && IsAmong(*number, SystemConsoleDevices());
}

std::string PortFaultHint(LineFault fault) {
  switch (fault) {
    case LineFault::PermissionDenied:
      return "the user needs read and write access to the port: on Debian and Ubuntu, "
             "membership in the group dialout ('sudo adduser $USER dialout', then log in "
             "again)";
    case LineFault::InUse:
      return "another program holds the port: another ics307 (serve, or the window), a "
             "terminal program, or ModemManager, which probes a new adapter for seconds (a "
             "udev rule with ENV{ID_MM_DEVICE_IGNORE}=\"1\" keeps it away); close it and "
             "try again";
    case LineFault::NoDevice:
      return "check the name given with --port and that the adapter is plugged in; a CH340 "
             "or CP210x adapter that vanishes right after plugging in has been taken by "
             "brltty (remove the package brltty); 'ics307 ports' lists the serial ports";
    default:
      return {};
  }
}

LineFault ClassifyOpenFailure(const std::string& device, LineFault toolkitGuess) {
  if (toolkitGuess != LineFault::PermissionDenied && toolkitGuess != LineFault::InUse) {
    return toolkitGuess;
  }
  // Qt reports a held lock file, TIOCEXCL (EBUSY) and EACCES all as a
  // permission error. If the file modes would let us in, someone else holds it.
  if (::access(device.c_str(), R_OK | W_OK) == 0) return LineFault::InUse;
  if (errno == ENOENT || errno == ENOTDIR) return LineFault::NoDevice;
  if (errno == EACCES || errno == EPERM || errno == EROFS) return LineFault::PermissionDenied;
  return toolkitGuess;
}

std::vector<SerialPortEntry> ListSerialPorts(const std::string& sysClassTty) {
  const fs::path root = sysClassTty.empty() ? fs::path(kDefaultSysClassTty) : fs::path(sysClassTty);
  std::vector<SerialPortEntry> ports;
  const std::vector<std::uint64_t> consoles = SystemConsoleDevices();
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) {
    const fs::path dir = entry.path();
    const std::string name = dir.filename().string();
    // Virtual terminals and pseudo-terminals have no "device" link.
    if (!fs::exists(dir / "device", ec)) continue;
    // A serial-core port reports its UART type; 0 is "no UART there" (the
    // unused ttyS1..ttyS31 of a PC).
    if (fs::exists(dir / "type", ec) && FirstLine(dir / "type") == "0") continue;

    SerialPortEntry port;
    port.device = "/dev/" + name;
    const std::string driver = DriverName(dir / "device");
    const std::string product = UsbProduct(dir / "device");
    port.description = product.empty() ? driver : product + (driver.empty() ? "" : " (" + driver + ")");
    const auto number = DeviceNumberOf(port.device);
    port.console = FirstLine(dir / "console") == "Y" || (number && IsAmong(*number, consoles));
    ports.push_back(std::move(port));
  }
  std::sort(ports.begin(), ports.end(),
            [](const SerialPortEntry& a, const SerialPortEntry& b) { return a.device < b.device; });
  return ports;
}

}  // namespace ics307
