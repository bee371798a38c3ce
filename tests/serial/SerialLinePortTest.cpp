#include "serial/SerialLinePort.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <vector>

#include "serial/PortLockFile.h"

#include "PseudoTerminal.h"
#include "ScratchDir.h"

// Every device here is a pseudo-terminal or a path that does not exist; no
// real serial port is ever opened by these tests.

namespace ics307 {
namespace {

namespace fs = std::filesystem;

std::string ScratchPath(const char* name) {
  return (fs::temp_directory_path() /
          ("ics307-" + std::to_string(::getpid()) + "-" + name)).string();
}

std::uint64_t DeviceNumberOf(const std::string& device) {
  struct stat st {};
  return ::stat(device.c_str(), &st) == 0 ? st.st_rdev : 0;
}

// How many descriptors this process holds open on the device; a descriptor
// that only marks a place in the file system (O_PATH) opens nothing.
int OpenDescriptorsOf(std::uint64_t device) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    struct stat st {};
    if (::stat(entry.path().c_str(), &st) != 0 || !S_ISCHR(st.st_mode) || st.st_rdev != device) {
      continue;
    }
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    unsigned long flags = 0;
    for (std::string key; info >> key;) {
      if (key == "flags:") info >> std::oct >> flags;
    }
    if ((flags & O_PATH) == 0) ++count;
  }
  return count;
}

void ExpectFailure(const LineStatus& s, const std::string& port, const char* operation,
                   LineFault fault, const char* reasonPart) {
  ASSERT_FALSE(s.ok()) << operation;
  EXPECT_EQ(s.error().port, port);
  EXPECT_EQ(s.error().operation, operation);
  EXPECT_EQ(s.error().fault, fault) << LineFaultName(s.error().fault) << ": " << s.error().reason;
  EXPECT_NE(s.error().reason.find(reasonPart), std::string::npos) << s.error().reason;
}

struct ModemLineRow {
  const char* operation;
  int level;
  std::function<LineStatus(SerialLinePort&, int)> call;
  friend void PrintTo(const ModemLineRow& row, std::ostream* os) {
    *os << row.operation << '(' << row.level << ')';
  }
};

class PseudoTerminalLines : public testing::TestWithParam<ModemLineRow> {};

// Opening works, but a pseudo-terminal answers TIOCMBIS with ENOTTY.
TEST_P(PseudoTerminalLines, OpenWorksButModemLinesFail) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  SerialLinePort port(pty.slavePath());
  ASSERT_TRUE(port.OPENCOM("COM1:").ok());
  EXPECT_EQ(port.device(), pty.slavePath());
  EXPECT_TRUE(port.isOpen());
  ASSERT_TRUE(port.TIMEINIT().ok());
  ExpectFailure(GetParam().call(port, GetParam().level), pty.slavePath(), GetParam().operation,
                LineFault::NoModemLines, "Inappropriate ioctl");
  EXPECT_FALSE(port.isOpen()) << "a failed operation closes the port";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PseudoTerminalLines,
    testing::Values(ModemLineRow{"DTR", 0, [](SerialLinePort& p, int l) { return p.DTR(l); }},
                    ModemLineRow{"DTR", 1, [](SerialLinePort& p, int l) { return p.DTR(l); }},
                    ModemLineRow{"RTS", 0, [](SerialLinePort& p, int l) { return p.RTS(l); }},
                    ModemLineRow{"RTS", 1, [](SerialLinePort& p, int l) { return p.RTS(l); }}));

// A pseudo-terminal does take a break, so TXD alone works on one.
TEST(SerialLinePort, BreakWorksOnAPseudoTerminal) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  SerialLinePort port(pty.slavePath());
  ASSERT_TRUE(port.OPENCOM("COM1:").ok());
  EXPECT_TRUE(port.TXD(1).ok());
  EXPECT_TRUE(port.TXD(0).ok());
  EXPECT_TRUE(port.isOpen());
}

// The device is missing at OPENCOM; once it appears (an adapter plugged in),
// the next line operation opens it without another OPENCOM.
TEST(SerialLinePort, OpensAgainAfterAFailure) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const std::string adapter = ScratchPath("adapter");
  fs::remove(adapter);

  SerialLinePort port(adapter);
  ExpectFailure(port.OPENCOM("COM1:"), adapter, "OPENCOM", LineFault::NoDevice, "No such file");
  // Opened again for TXD; the opening is what fails.
  ExpectFailure(port.TXD(1), adapter, "OPENCOM", LineFault::NoDevice, "No such file");

  fs::create_symlink(pty.slavePath(), adapter);
  EXPECT_TRUE(port.TXD(1).ok());
  EXPECT_TRUE(port.isOpen());
  // The reopened device is really driven: the pseudo-terminal's own answer comes back.
  ExpectFailure(port.RTS(0), adapter, "RTS", LineFault::NoModemLines, "Inappropriate ioctl");
  EXPECT_TRUE(port.TXD(0).ok());
  fs::remove(adapter);
}

TEST(SerialLinePort, RefusesTheSystemConsoleWithoutOpeningIt) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  // This pseudo-terminal plays the console.
  SerialLinePort port(pty.slavePath(), [&] { return std::vector{DeviceNumberOf(pty.slavePath())}; });
  const LineStatus opened = port.OPENCOM("COM1:");
  ExpectFailure(opened, pty.slavePath(), "OPENCOM", LineFault::ConsoleRefused, "system console");
  EXPECT_NE(opened.error().reason.find("SysRq"), std::string::npos);
  EXPECT_FALSE(port.isOpen());
  ExpectFailure(port.DTR(0), pty.slavePath(), "OPENCOM", LineFault::ConsoleRefused,
                "system console");
  EXPECT_FALSE(port.isOpen());
}

// The console reached through a link is known by its device number, and is
// checked before anything opens it: at the check nothing holds it open, and
// afterwards it still has the settings of an untouched terminal.
TEST(SerialLinePort, AConsoleBehindALinkIsRefusedBeforeItIsOpened) {
  PseudoTerminal console;
  ScratchDir dir;
  ASSERT_TRUE(console.ok() && dir.ok());
  const fs::path link = dir.path() / "ttyUSB0";
  fs::create_symlink(console.slavePath(), link);
  const std::uint64_t number = DeviceNumberOf(console.slavePath());
  std::vector<int> openAtCheck;
  SerialLinePort port(link.string(), [&] {
    openAtCheck.push_back(OpenDescriptorsOf(number));
    return std::vector{number};
  });
  ExpectFailure(port.OPENCOM("COM1:"), link.string(), "OPENCOM", LineFault::ConsoleRefused,
                "system console");
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(openAtCheck, std::vector<int>{0});
  EXPECT_FALSE(console.slaveIsRaw());
  EXPECT_EQ(OpenDescriptorsOf(number), 0);
}

// The link is switched to the console right after it was checked, as a
// second program racing this one could: what gets opened and driven is the
// device that was checked, never the console.
TEST(SerialLinePort, ALinkSwappedToTheConsoleAfterTheCheckDoesNotReachIt) {
  PseudoTerminal harmless;
  PseudoTerminal console;
  ScratchDir dir;
  ASSERT_TRUE(harmless.ok() && console.ok() && dir.ok());
  const fs::path link = dir.path() / "ttyUSB0";
  fs::create_symlink(harmless.slavePath(), link);
  int readings = 0;
  SerialLinePort port(link.string(), [&] {
    if (++readings == 1) {
      fs::remove(link);
      fs::create_symlink(console.slavePath(), link);
    }
    return std::vector{DeviceNumberOf(console.slavePath())};
  });
  ASSERT_TRUE(port.OPENCOM("COM1:").ok());
  EXPECT_TRUE(port.TXD(1).ok());
  EXPECT_TRUE(port.TXD(0).ok());
  EXPECT_TRUE(harmless.slaveIsRaw()) << "the device checked is the one opened";
  EXPECT_FALSE(console.slaveIsRaw()) << "the console was opened";
  EXPECT_EQ(OpenDescriptorsOf(DeviceNumberOf(console.slavePath())), 0);
}

// The list of consoles read again once the device is open names it (the
// check on the descriptor the port really opened): the port is closed with
// the device's settings put back, and no line is touched.
TEST(SerialLinePort, ADeviceFoundToBeTheConsoleOnceOpenIsClosedAgain) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const std::uint64_t number = DeviceNumberOf(pty.slavePath());
  int readings = 0;
  SerialLinePort port(pty.slavePath(), [&] {
    return ++readings == 1 ? std::vector<std::uint64_t>{} : std::vector{number};
  });
  ExpectFailure(port.OPENCOM("COM1:"), pty.slavePath(), "OPENCOM", LineFault::ConsoleRefused,
                "system console");
  EXPECT_EQ(readings, 2);
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(pty.slaveIsRaw());
  EXPECT_EQ(OpenDescriptorsOf(number), 0);
}

// The device is opened once, for reading and writing, on the very file that
// was checked: when the console list is read the second time (the device is
// open then), one descriptor holds it, and no second open by name follows.
TEST(SerialLinePort, OpensTheDeviceOnceAndChecksThatDescriptor) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const std::uint64_t number = DeviceNumberOf(pty.slavePath());
  std::vector<int> openAtCheck;
  SerialLinePort port(pty.slavePath(), [&] {
    openAtCheck.push_back(OpenDescriptorsOf(number));
    return std::vector<std::uint64_t>{};
  });
  ASSERT_TRUE(port.OPENCOM("COM1:").ok());
  EXPECT_EQ(openAtCheck, (std::vector<int>{0, 1}))
      << "before the open nothing holds the device; after it, one descriptor";
  EXPECT_EQ(OpenDescriptorsOf(number), 1);
  EXPECT_TRUE(pty.slaveIsRaw());
  EXPECT_TRUE(port.TXD(1).ok());
  EXPECT_EQ(OpenDescriptorsOf(number), 1);
}

// While the port is open, programs that look for lock files (terminal
// programs, older builds of this one) find it taken: one lock file, with this
// process's number, in the folder Qt Serial Port used. It goes with the close.
TEST(SerialLinePort, KeepsALockFileWhereQtSerialPortKeptItWhileOpen) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const std::string name = PortLockFile::FileName(pty.slavePath());
  std::optional<SerialLinePort> port(std::in_place, pty.slavePath());
  ASSERT_TRUE(port->OPENCOM("COM1:").ok());
  std::set<fs::path> found;  // /var/lock is often a link to /run/lock: one file, two names
  for (const std::string& folder : PortLockFile::StandardFolders()) {
    std::ifstream in(fs::path(folder) / name);
    std::string pid;
    if (std::getline(in, pid) && pid == std::to_string(::getpid())) {
      found.insert(fs::canonical(fs::path(folder) / name));
    }
  }
  ASSERT_EQ(found.size(), 1u) << name;
  port.reset();
  EXPECT_FALSE(fs::exists(*found.begin()));
}

TEST(SerialLinePort, APortHeldByAnotherIsInUse) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  std::optional<SerialLinePort> holder(std::in_place, pty.slavePath());
  ASSERT_TRUE(holder->OPENCOM("COM1:").ok());

  SerialLinePort second(pty.slavePath());
  const LineStatus s = second.OPENCOM("COM1:");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().fault, LineFault::InUse) << s.error().Describe();
  EXPECT_EQ(s.error().port, pty.slavePath());

  holder.reset();  // the other program lets go
  EXPECT_TRUE(second.TXD(0).ok());
}

struct TwoNamesRow {
  const char* what;
  bool otherProgramsLock;  // the holder only locks the device (flock), as a non-Qt program does
  bool holderViaLink;
  bool secondViaLink;
  friend void PrintTo(const TwoNamesRow& row, std::ostream* os) { *os << row.what; }
};

class OneDeviceUnderTwoNames : public testing::TestWithParam<TwoNamesRow> {};

// One device, reached through its own name and through a link: while one
// holder has it, a second is told it is in use (root passes TIOCEXCL, and a
// lock file named after the path would not meet the other name), and it
// gets the device once the holder lets go.
TEST_P(OneDeviceUnderTwoNames, HasOneHolderAtATime) {
  const TwoNamesRow& row = GetParam();
  PseudoTerminal pty;
  ScratchDir dir;
  ASSERT_TRUE(pty.ok() && dir.ok());
  const std::string link = (dir.path() / "ttyUSB0").string();
  fs::create_symlink(pty.slavePath(), link);

  std::optional<SerialLinePort> holder;
  int locked = -1;
  if (row.otherProgramsLock) {
    locked = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(::flock(locked, LOCK_EX | LOCK_NB), 0);
  } else {
    holder.emplace(row.holderViaLink ? link : pty.slavePath());
    ASSERT_TRUE(holder->OPENCOM("COM1:").ok());
  }

  const std::string name = row.secondViaLink ? link : pty.slavePath();
  SerialLinePort second(name);
  ExpectFailure(second.OPENCOM("COM1:"), name, "OPENCOM", LineFault::InUse, "");
  EXPECT_FALSE(second.isOpen());

  holder.reset();  // the holder lets go
  if (locked >= 0) ::close(locked);
  EXPECT_TRUE(second.TXD(0).ok());
  EXPECT_TRUE(second.isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OneDeviceUnderTwoNames,
    testing::Values(TwoNamesRow{"held by its name, then through a link", false, false, true},
                    TwoNamesRow{"held through a link, then by its name", false, true, false},
                    TwoNamesRow{"held through a link, then through it again", false, true, true},
                    TwoNamesRow{"locked by another program, then by its name", true, false, false},
                    TwoNamesRow{"locked by another program, then through a link", true, false, true}));

TEST(SerialLinePort, RefusesWhatItCannotCarryOut) {
  SerialLinePort port("/dev/ics307-no-such-device");
  EXPECT_EQ(port.DTR(1).error().fault, LineFault::NotOpen);
  EXPECT_EQ(port.OPENCOM("LPT1:").error().fault, LineFault::InvalidArgument);
  EXPECT_EQ(port.RTS(2).error().fault, LineFault::InvalidArgument);
  EXPECT_EQ(port.DELAY(-1.0).error().fault, LineFault::InvalidArgument);
  EXPECT_TRUE(port.TIMEINIT().ok());
  EXPECT_TRUE(port.DELAY(0.1).ok());
}

}  // namespace
}  // namespace ics307
