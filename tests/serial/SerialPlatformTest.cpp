#include "serial/SerialPlatform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "PseudoTerminal.h"
#include "ScratchDir.h"

namespace ics307 {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text << '\n';
}

TEST(SerialPlatform, ConsoleIsRecognisedByPathLinkOrDeviceNumber) {
  PseudoTerminal console;
  PseudoTerminal other;
  ASSERT_TRUE(console.ok() && other.ok());
  ScratchDir dir;
  const fs::path link = dir.path() / "link-to-console";
  fs::create_symlink(console.slavePath(), link);

  const std::vector<std::string> consoles = {console.slavePath()};
  EXPECT_TRUE(IsConsoleAmong(console.slavePath(), consoles));
  EXPECT_TRUE(IsConsoleAmong(link.string(), consoles));
  EXPECT_FALSE(IsConsoleAmong(other.slavePath(), consoles));
  EXPECT_FALSE(IsConsoleAmong(dir.path() / "missing", consoles));
  EXPECT_FALSE(IsConsoleAmong("", consoles));
}

// The device number of a character device node, if this machine has it
// (stat only; nothing is opened).
std::optional<std::uint64_t> CharDeviceNumber(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  return st.st_rdev;
}

TEST(SerialPlatform, APseudoTerminalIsNoConsole) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  EXPECT_FALSE(IsSystemConsole(pty.slavePath()));
}

// Only looks at /dev/console's inode; nothing is opened. A container started
// without a terminal has no /dev/console.
TEST(SerialPlatform, DevConsoleItselfIsAlwaysTheConsole) {
  if (!CharDeviceNumber("/dev/console")) GTEST_SKIP() << "this machine has no /dev/console";
  EXPECT_TRUE(IsSystemConsole("/dev/console"));
}

// Whatever consoles this machine has, each is recognised (by stat and
// realpath only; the devices are not opened).
TEST(SerialPlatform, EveryActiveConsoleOfThisMachineIsRecognised) {
  std::ifstream active("/sys/class/tty/console/active");
  int checked = 0;
  for (std::string name; active >> name;) {
    const std::string device = "/dev/" + name;
    if (!fs::exists(device)) continue;
    EXPECT_TRUE(IsSystemConsole(device)) << device;
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no active console device on this machine";
}

// A made-up /sys/class/tty: the active console, a UART that flags itself as
// a console, and a USB adapter that is none.
void MakeConsoleList(const fs::path& tty) {
  WriteFile(tty / "console" / "active", "ttyS1 tty0");
  WriteFile(tty / "ttyS1" / "dev", "4:65");
  WriteFile(tty / "tty0" / "dev", "4:0");
  WriteFile(tty / "ttyS0" / "dev", "4:64");
  WriteFile(tty / "ttyS0" / "console", "Y");
  WriteFile(tty / "ttyUSB0" / "dev", "188:0");
  WriteFile(tty / "ttyUSB0" / "console", "N");
}

bool Contains(const std::vector<std::uint64_t>& devices, std::uint64_t device) {
  return std::find(devices.begin(), devices.end(), device) != devices.end();
}

TEST(SerialPlatform, ConsoleDevicesComeFromTheActiveListAndTheConsoleFlags) {
  ScratchDir dir;
  const fs::path tty = dir.path() / "tty";
  MakeConsoleList(tty);

  const std::vector<std::uint64_t> consoles = SystemConsoleDevices(tty.string());
  EXPECT_TRUE(Contains(consoles, ::makedev(4, 65)));
  EXPECT_TRUE(Contains(consoles, ::makedev(4, 0)));
  EXPECT_TRUE(Contains(consoles, ::makedev(4, 64)));
  EXPECT_FALSE(Contains(consoles, ::makedev(188, 0)));
}

// /dev/console and /dev/tty stand for a console whatever the list says: the
// number of the node itself counts (5:1 and 5:0 on a machine; a container
// with a terminal binds a pseudo-terminal there). A machine without the node
// (a container started without a terminal has no /dev/console) skips.
class ConsoleAlias : public ::testing::TestWithParam<const char*> {};

TEST_P(ConsoleAlias, CountsAsAConsoleWhateverTheListSays) {
  const std::string alias = GetParam();
  const std::optional<std::uint64_t> number = CharDeviceNumber(alias);
  if (!number) GTEST_SKIP() << "this machine has no " << alias;
  ScratchDir dir;
  MakeConsoleList(dir.path() / "tty");
  EXPECT_TRUE(Contains(SystemConsoleDevices((dir.path() / "tty").string()), *number)) << alias;
}

INSTANTIATE_TEST_SUITE_P(DevNodes, ConsoleAlias, ::testing::Values("/dev/console", "/dev/tty"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                           return std::string(row.param).substr(std::string("/dev/").size());
                         });

TEST(SerialPlatform, RefusedOpenIsToldApart) {
  ScratchDir dir;
  const fs::path present = dir.path() / "present";
  WriteFile(present, "");
  // Qt says "permission error" for a held lock as well; if the modes let us
  // in, it is held by someone else.
  EXPECT_EQ(ClassifyOpenFailure(present.string(), LineFault::PermissionDenied), LineFault::InUse);
  EXPECT_EQ(ClassifyOpenFailure((dir.path() / "absent").string(), LineFault::PermissionDenied),
            LineFault::NoDevice);
  EXPECT_EQ(ClassifyOpenFailure(present.string(), LineFault::NoDevice), LineFault::NoDevice);
  if (::geteuid() != 0) {  // root passes every mode check
    const fs::path locked = dir.path() / "locked";
    WriteFile(locked, "");
    fs::permissions(locked, fs::perms::none);
    EXPECT_EQ(ClassifyOpenFailure(locked.string(), LineFault::PermissionDenied),
              LineFault::PermissionDenied);
  }
}

TEST(SerialPlatform, PlatformNumbering) {
  EXPECT_EQ(PlatformSerialDevice(1), "/dev/ttyS0");
  EXPECT_EQ(PlatformSerialDevice(4), "/dev/ttyS3");
}

// A made-up /sys/class/tty: a console UART, an absent UART, a USB adapter, a
// virtual terminal.
TEST(SerialPlatform, ListsPortsFromSysfsWithoutOpeningThem) {
  ScratchDir dir;
  const fs::path tty = dir.path() / "class" / "tty";
  const fs::path devices = dir.path() / "devices";

  WriteFile(devices / "uart0" / "marker", "");
  fs::create_directories(devices / "drivers" / "serial8250");
  fs::create_directory_symlink(devices / "drivers" / "serial8250", devices / "uart0" / "driver");
  fs::create_directories(tty / "ttyS0");
  fs::create_directory_symlink(devices / "uart0", tty / "ttyS0" / "device");
  WriteFile(tty / "ttyS0" / "type", "4");
  WriteFile(tty / "ttyS0" / "console", "Y");

  fs::create_directories(tty / "ttyS1");
  fs::create_directory_symlink(devices / "uart0", tty / "ttyS1" / "device");
  WriteFile(tty / "ttyS1" / "type", "0");

  WriteFile(devices / "usb1" / "product", "USB-Serial Controller");
  fs::create_directories(devices / "usb1" / "if0" / "port0");
  fs::create_directories(devices / "drivers" / "pl2303");
  fs::create_directory_symlink(devices / "drivers" / "pl2303",
                               devices / "usb1" / "if0" / "port0" / "driver");
  fs::create_directories(tty / "ttyUSB0");
  fs::create_directory_symlink(devices / "usb1" / "if0" / "port0", tty / "ttyUSB0" / "device");

  fs::create_directories(tty / "tty1");

  const std::vector<SerialPortEntry> ports = ListSerialPorts(tty.string());
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ports[0].device, "/dev/ttyS0");
  EXPECT_EQ(ports[0].description, "serial8250");
  EXPECT_TRUE(ports[0].console);
  EXPECT_EQ(ports[1].device, "/dev/ttyUSB0");
  EXPECT_EQ(ports[1].description, "USB-Serial Controller (pl2303)");
  EXPECT_FALSE(ports[1].console);
}

}  // namespace
}  // namespace ics307
