#include "serial/DeviceClaim.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "DriverlessNode.h"
#include "PseudoTerminal.h"
#include "ScratchDir.h"

// Every device here is a pseudo-terminal or a node with no driver behind it;
// no real serial port is ever opened.

namespace ics307 {
namespace {

namespace fs = std::filesystem;

const ConsoleDevices kNoConsoles = [] { return std::vector<std::uint64_t>{}; };

struct PathRow {
  const char* what;
  std::function<fs::path(const fs::path& dir)> make;  // builds the path in a scratch directory
  LineFault fault;
  const char* reason;
  friend void PrintTo(const PathRow& row, std::ostream* os) { *os << row.what; }
};

class DeviceClaimPaths : public testing::TestWithParam<PathRow> {};

// A path that leads to no serial device is told apart by what it leads to,
// and each kind gets its own fault, so that the user gets the right hint.
TEST_P(DeviceClaimPaths, AreRefusedWithTheirOwnFault) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const fs::path path = GetParam().make(dir.path());
  DeviceClaim claim;
  const auto refused = claim.Take(path.string(), kNoConsoles);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->fault, GetParam().fault) << LineFaultName(refused->fault);
  EXPECT_NE(refused->reason.find(GetParam().reason), std::string::npos) << refused->reason;
  EXPECT_EQ(claim.systemPath(), "");
}

fs::path File(const fs::path& dir) {
  std::ofstream(dir / "file") << "x";
  return dir / "file";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DeviceClaimPaths,
    testing::Values(
        PathRow{"missing", [](const fs::path& d) { return d / "ttyUSB9"; }, LineFault::NoDevice,
                "No such file or directory"},
        PathRow{"below a file", [](const fs::path& d) { return File(d) / "ttyUSB0"; },
                LineFault::NotASerialDevice, "Not a directory"},
        PathRow{"directory", [](const fs::path& d) { return d; }, LineFault::NotASerialDevice,
                "a directory, not a serial device"},
        PathRow{"link loop",
                [](const fs::path& d) {
                  fs::create_symlink(d / "b", d / "a");
                  fs::create_symlink(d / "a", d / "b");
                  return d / "a";
                },
                LineFault::NotASerialDevice, "Too many levels of symbolic links"},
        PathRow{"regular file", File, LineFault::NotASerialDevice, "a regular file, not a serial device"},
        PathRow{"named pipe",
                [](const fs::path& d) {
                  ::mkfifo((d / "fifo").c_str(), 0600);
                  return d / "fifo";
                },
                LineFault::NotASerialDevice, "a named pipe, not a serial device"},
        PathRow{"socket",
                [](const fs::path& d) {
                  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
                  sockaddr_un address {};
                  address.sun_family = AF_UNIX;
                  std::strncpy(address.sun_path, (d / "socket").c_str(), sizeof address.sun_path - 1);
                  (void)::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
                  ::close(s);
                  return d / "socket";
                },
                LineFault::NotASerialDevice, "a socket, not a serial device"}));

// A device node with no driver behind it is what an unplugged adapter
// leaves when its node outlives it: the open says ENXIO.
TEST(DeviceClaim, ANodeWithNothingBehindItIsNoDevice) {
  DriverlessNode node;
  if (!node.ok()) GTEST_SKIP() << node.whyNot();
  DeviceClaim claim;
  const auto refused = claim.Take(node.path().string(), kNoConsoles);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->fault, LineFault::NoDevice) << LineFaultName(refused->fault);
  EXPECT_EQ(refused->reason, "No such device or address");
}

// The claim names the device itself, whatever link led to it.
TEST(DeviceClaim, NamesTheDeviceAndKeepsItOnlyUntilReleased) {
  PseudoTerminal pty;
  ScratchDir dir;
  ASSERT_TRUE(pty.ok() && dir.ok());
  fs::create_symlink(pty.slavePath(), dir.path() / "ttyUSB0");
  DeviceClaim claim;
  ASSERT_FALSE(claim.Take((dir.path() / "ttyUSB0").string(), kNoConsoles).has_value());
  EXPECT_EQ(claim.systemPath(), pty.slavePath());
  claim.Release();
  EXPECT_EQ(claim.systemPath(), "");
}

// What the toolkit opened is checked once more: another device than the one
// claimed (a node replaced between the two opens) is refused.
TEST(DeviceClaim, ADescriptorOfAnotherDeviceIsRefused) {
  PseudoTerminal claimed;
  PseudoTerminal other;
  ASSERT_TRUE(claimed.ok() && other.ok());
  DeviceClaim claim;
  ASSERT_FALSE(claim.Take(claimed.slavePath(), kNoConsoles).has_value());

  const int same = ::open(claimed.slavePath().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  const int wrong = ::open(other.slavePath().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(same, 0);
  ASSERT_GE(wrong, 0);
  EXPECT_FALSE(claim.Confirm(same, kNoConsoles).has_value());
  const auto refused = claim.Confirm(wrong, kNoConsoles);
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->reason.find("changed while it was being opened"), std::string::npos)
      << refused->reason;
  ::close(same);
  ::close(wrong);
}

}  // namespace
}  // namespace ics307
