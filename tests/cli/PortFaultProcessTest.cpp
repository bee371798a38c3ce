// Port faults a user meets on the bench, through the real ics307 binary:
// a device the user may not open, and a port another program holds.
// Pseudo-terminals stand in for the serial device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>

#include "BackgroundProcess.h"
#include "ChildProcess.h"
#include "DriverlessNode.h"
#include "OddFiles.h"
#include "OtherUser.h"
#include "PseudoTerminal.h"
#include "ScratchDir.h"
#include "WaitUntil.h"
#include "serial/PortLockFile.h"
#include "serial/SerialLinePort.h"

namespace ics307 {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Root passes every permission check: only another user shows what a user
// outside "dialout" sees.
TEST(Ics307BinaryPortFaults, DeviceWithoutPermissionIsReportedAsSuch) {
  OtherUser nobody;
  if (!nobody.ok()) GTEST_SKIP() << nobody.whyNot();
  PseudoTerminal pty;  // owned by root, mode 0620: "nobody" may not open it
  ASSERT_TRUE(pty.ok());
  const auto r = ChildProcess::Run(
      nobody.Command({ICS307_CLI_BINARY, "set", "3500", "--port", pty.slavePath()}),
      nobody.Environment());
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Contains(r.err, "OPENCOM on \"" + pty.slavePath() + "\" failed")) << r.err;
  EXPECT_TRUE(Contains(r.err, "[permission denied]")) << r.err;
  EXPECT_FALSE(Contains(r.out, "programmed:")) << r.out;
}

TEST(Ics307BinaryPortFaults, PortHeldByAnotherProgramIsInUse) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  SerialLinePort holder(pty.slavePath());  // the "other program": holds the port's lock
  ASSERT_TRUE(holder.OPENCOM("COM1:").ok());

  const auto r = ChildProcess::Run({ICS307_CLI_BINARY, "set", "3500", "--port", pty.slavePath()});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Contains(r.err, "OPENCOM on \"" + pty.slavePath() + "\" failed")) << r.err;
  EXPECT_TRUE(Contains(r.err, "[in use by another program]")) << r.err;
  EXPECT_FALSE(Contains(r.out, "programmed:")) << r.out;
}

namespace fs = std::filesystem;

struct HolderRow {
  const char* what;
  bool otherProgramsLock;  // the holder only locks the device (flock) instead of opening it as a port
  bool viaLink;            // ics307 is given a link to the device
  friend void PrintTo(const HolderRow& row, std::ostream* os) { *os << row.what; }
};

class Ics307BinaryHeldDevice : public testing::TestWithParam<HolderRow> {};

// This process holds the device; ics307 is pointed at it by its own name or
// through a link. It must say the port is in use and leave the lines alone,
// never print success (both would, and the chip would latch a mix).
TEST_P(Ics307BinaryHeldDevice, IsInUseUnderEveryName) {
  const HolderRow& row = GetParam();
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
    holder.emplace(pty.slavePath());
    ASSERT_TRUE(holder->OPENCOM("COM1:").ok());
  }

  const std::string name = row.viaLink ? link : pty.slavePath();
  const auto r = ChildProcess::Run({ICS307_CLI_BINARY, "set", "3500", "--port", name});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Contains(r.err, "OPENCOM on \"" + name + "\" failed")) << r.err;
  EXPECT_TRUE(Contains(r.err, "[in use by another program]")) << r.err;
  EXPECT_TRUE(Contains(r.err, "another program holds")) << r.err;
  EXPECT_FALSE(Contains(r.out, "programmed:")) << r.out;
  if (locked >= 0) ::close(locked);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Ics307BinaryHeldDevice,
    testing::Values(HolderRow{"a port on its name, ics307 through a link", false, true},
                    HolderRow{"another program's lock, ics307 on its name", true, false},
                    HolderRow{"another program's lock, ics307 through a link", true, true}));

struct WrongPathRow {
  const char* what;
  // Builds the path in a scratch directory, or in `node`'s folder if it
  // needs a device node; empty when this machine cannot.
  std::function<std::optional<fs::path>(const fs::path& dir, std::optional<DriverlessNode>& node)> make;
  const char* reason;  // the system's words
  const char* kind;    // the fault, as the message names it
  const char* hint;
  friend void PrintTo(const WrongPathRow& row, std::ostream* os) { *os << row.what; }
};

class Ics307BinaryWrongPath : public testing::TestWithParam<WrongPathRow> {};

// --port names something that is no serial port: the message says what it
// is, and the hint says what to give instead.
TEST_P(Ics307BinaryWrongPath, IsNamedForWhatItIsWithAHint) {
  const WrongPathRow& row = GetParam();
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  std::optional<DriverlessNode> node;
  const std::optional<fs::path> path = row.make(dir.path(), node);
  if (!path) GTEST_SKIP() << "cannot make " << row.what << ": " << (node ? node->whyNot() : "");
  const auto r = ChildProcess::Run({ICS307_CLI_BINARY, "set", "3500", "--port", path->string()});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Contains(r.err, "OPENCOM on \"" + path->string() + "\" failed: " + row.reason))
      << r.err;
  EXPECT_TRUE(Contains(r.err, std::string("[") + row.kind + "]")) << r.err;
  EXPECT_TRUE(Contains(r.err, row.hint)) << r.err;
  EXPECT_FALSE(Contains(r.out, "programmed:")) << r.out;
}

constexpr const char* kNodeHint = "give --port the serial port's device node";

INSTANTIATE_TEST_SUITE_P(
    Rows, Ics307BinaryWrongPath,
    testing::Values(
        WrongPathRow{"a directory", [](const fs::path& d, auto&) { return std::optional(d); },
                     "a directory, not a serial device", "not a serial device", kNodeHint},
        WrongPathRow{"a path below a file",
                     [](const fs::path& d, auto&) {
                       std::ofstream(d / "file") << "x";
                       return std::optional(d / "file" / "ttyUSB0");
                     },
                     "Not a directory", "not a serial device", kNodeHint},
        WrongPathRow{"a loop of links",
                     [](const fs::path& d, auto&) {
                       fs::create_symlink(d / "b", d / "a");
                       fs::create_symlink(d / "a", d / "b");
                       return std::optional(d / "a");
                     },
                     "Too many levels of symbolic links", "not a serial device", kNodeHint},
        WrongPathRow{"a node with no driver behind it",
                     [](const fs::path&, std::optional<DriverlessNode>& node) {
                       node.emplace();
                       return node->ok() ? std::optional(node->path()) : std::nullopt;
                     },
                     "No such device or address", "no such device",
                     "that the adapter is plugged in"}));

// A fifo where the port's lock file goes, as any local user can make one in
// the world-writable lock folder: its open would wait for a writer forever.
// `set` refuses the port at once (exit 1), and `serve` logs the refusal and
// still answers and stops. Both run under the helpers' guards, so that a
// hang fails the test instead of holding it up.
TEST(Ics307BinaryForeignLockFile, IsAPortHeldByAnUnknownProgramInSetAndServe) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  std::string lockPath;
  {
    // The folder ics307 picks is the first usable one on this machine.
    PortLockFile probe;
    ASSERT_FALSE(probe.Take(pty.slavePath()).has_value());
    lockPath = probe.path();
  }
  ASSERT_TRUE(MakeFifo(lockPath)) << lockPath;
  struct Removed {
    std::string path;
    ~Removed() { std::filesystem::remove(path); }
  } removed{lockPath};
  const std::string says = "OPENCOM on \"" + pty.slavePath() + "\" failed: the lock file " + lockPath +
                           " is a named pipe, not a lock file a program writes: the port is held by "
                           "an unknown program [in use by another program]";

  BackgroundProcess set({ICS307_CLI_BINARY, "set", "3500", "--port", pty.slavePath()});
  const ChildProcess::Result r = set.Wait();
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Contains(r.err, "ics307: " + says)) << r.err;
  EXPECT_TRUE(Contains(r.err, "another program holds the port")) << r.err;
  EXPECT_FALSE(Contains(r.out, "programmed:")) << r.out;

  ScratchDir config;
  ASSERT_TRUE(config.ok());
  BackgroundProcess serve({ICS307_CLI_BINARY, "serve", "--listen", "127.0.0.1:0", "--port", pty.slavePath()},
                          {{"XDG_CONFIG_HOME", config.path().string()}});
  ASSERT_TRUE(Contains(serve.ReadLine(), "listening on 127.0.0.1:"));
  EXPECT_TRUE(WaitUntil([&] { return Contains(serve.errorOutput(), "cannot open the port"); }))
      << serve.errorOutput();
  const ChildProcess::Result end = serve.Stop(SIGTERM);
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_TRUE(Contains(end.err, "ics307 serve: cannot open the port: " + says)) << end.err;
  EXPECT_EQ(std::filesystem::symlink_status(lockPath).type(), std::filesystem::file_type::fifo);
}

}  // namespace
}  // namespace ics307
