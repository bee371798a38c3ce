#include "serial/PortLockFile.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

#include "ScratchDir.h"

// Every lock file here is made in a scratch folder; no device is opened.

namespace ics307 {
namespace {

namespace fs = std::filesystem;

std::string FirstLineOf(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

std::vector<std::string> LinesOf(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ThisHost() {
  char name[HOST_NAME_MAX + 1] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

std::string ThisMachine() {
  const std::string id = FirstLineOf("/etc/machine-id");
  return id.empty() ? FirstLineOf("/var/lib/dbus/machine-id") : id;
}

std::string ThisBoot() { return FirstLineOf("/proc/sys/kernel/random/boot_id"); }

std::string ThisProgram() { return fs::read_symlink("/proc/self/exe").filename().string(); }

// The number of a process that has ended (and been reaped).
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

std::string QtLines(long long pid, const std::string& program, const std::string& host,
                    const std::string& machine, const std::string& boot) {
  return std::to_string(pid) + '\n' + program + '\n' + host + '\n' + machine + '\n' + boot + '\n';
}

TEST(PortLockFile, IsNamedAsQtSerialPortNamesIt) {
  EXPECT_EQ(PortLockFile::FileName("/dev/ttyUSB0"), "LCK..ttyUSB0");
  EXPECT_EQ(PortLockFile::FileName("/dev/pts/3"), "LCK..pts_3");
  EXPECT_EQ(PortLockFile::FileName("/dev/serial/by-id/usb-FTDI-if00"), "LCK..serial_by-id_usb-FTDI-if00");
  EXPECT_EQ(PortLockFile::FileName("/srv/ttyX"), "LCK.._srv_ttyX");
  EXPECT_EQ(PortLockFile::StandardFolders(),
            (std::vector<std::string>{"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp",
                                      "/tmp", "/var/tmp", "/var/lock/lockdev", "/run/lock"}));
}

// The first folder that can be used holds the file, in Qt's five lines; it
// is held (flock) while the port is open and removed when it is let go.
TEST(PortLockFile, WritesQtsLinesIntoTheFirstUsableFolderAndRemovesThem) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const fs::path absent = dir.path() / "absent";
  PortLockFile lock({absent.string(), dir.path().string()});
  ASSERT_FALSE(lock.Take("/dev/ttyUSB0").has_value());
  const fs::path file = dir.path() / "LCK..ttyUSB0";
  EXPECT_EQ(lock.path(), file.string());
  EXPECT_EQ(LinesOf(file), (std::vector<std::string>{std::to_string(::getpid()), ThisProgram(),
                                                     ThisHost(), ThisMachine(), ThisBoot()}));
  const int other = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the lock file is held";
  ::close(other);

  lock.Release();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(lock.path(), "");
}

TEST(PortLockFile, WithoutAUsableFolderTheOpenIsRefused) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  PortLockFile lock({(dir.path() / "absent").string()});
  const auto refused = lock.Take("/dev/ttyUSB0");
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->reason.find("no folder for the port's lock file"), std::string::npos)
      << refused->reason;
}

struct FoundRow {
  const char* what;
  std::function<std::string()> contents;  // of the lock file found
  int ageSeconds;                         // how long ago it was written
  bool heldByItsOwner;                    // someone holds it with flock
  bool takenOver;                         // else: the port is in use
  friend void PrintTo(const FoundRow& row, std::ostream* os) { *os << row.what; }
};

class PortLockFileFound : public testing::TestWithParam<FoundRow> {};

// A lock file that is there already: taken over only when its owner is gone
// and nobody holds it; else the port is in use, and the file stays.
TEST_P(PortLockFileFound, IsTakenOverOnlyWhenItsOwnerIsGone) {
  const FoundRow& row = GetParam();
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const fs::path file = dir.path() / "LCK..ttyUSB0";
  const std::string contents = row.contents();
  std::ofstream(file) << contents;
  if (row.ageSeconds > 0) {
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::seconds(row.ageSeconds));
  }
  const int owner = row.heldByItsOwner ? ::open(file.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (row.heldByItsOwner) {
    ASSERT_EQ(::flock(owner, LOCK_EX | LOCK_NB), 0);
  }

  PortLockFile lock({dir.path().string()});
  const auto refused = lock.Take("/dev/ttyUSB0");
  if (row.takenOver) {
    ASSERT_FALSE(refused.has_value()) << refused->reason;
    EXPECT_EQ(FirstLineOf(file), std::to_string(::getpid()));
  } else {
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->fault, LineFault::InUse);
    EXPECT_NE(refused->reason.find(file.string()), std::string::npos) << refused->reason;
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), contents) << "left as it was";
  }
  if (owner >= 0) ::close(owner);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PortLockFileFound,
    testing::Values(
        FoundRow{"of a process that has ended",
                 [] { return QtLines(EndedProcess(), "ics307", ThisHost(), ThisMachine(), ThisBoot()); },
                 0, false, true},
        FoundRow{"of a living process running its program",
                 [] { return QtLines(::getpid(), ThisProgram(), ThisHost(), ThisMachine(), ThisBoot()); },
                 0, true, false},
        FoundRow{"of a living process, older than Qt's 30 s",
                 [] { return QtLines(::getpid(), ThisProgram(), ThisHost(), ThisMachine(), ThisBoot()); },
                 3600, false, false},
        FoundRow{"whose pid now runs another program",
                 [] { return QtLines(::getpid(), "minicom", ThisHost(), ThisMachine(), ThisBoot()); },
                 0, false, true},
        FoundRow{"from before the last boot",
                 [] {
                   return QtLines(::getpid(), ThisProgram(), ThisHost(), ThisMachine(),
                                  "00000000-0000-0000-0000-000000000000");
                 },
                 0, false, true},
        FoundRow{"of another machine",
                 [] {
                   return QtLines(EndedProcess(), "ics307", "elsewhere",
                                  "0123456789abcdef0123456789abcdef", "");
                 },
                 0, false, false},
        FoundRow{"of an ended process, still held open",
                 [] { return QtLines(EndedProcess(), "ics307", ThisHost(), ThisMachine(), ThisBoot()); },
                 0, true, false},
        FoundRow{"of a living UUCP-style owner (pid alone)",
                 [] {
                   char line[16];
                   std::snprintf(line, sizeof line, "%10d\n", static_cast<int>(::getpid()));
                   return std::string(line);
                 },
                 0, false, false},
        FoundRow{"of an ended UUCP-style owner",
                 [] {
                   char line[16];
                   std::snprintf(line, sizeof line, "%10d\n", static_cast<int>(EndedProcess()));
                   return std::string(line);
                 },
                 0, false, true},
        FoundRow{"without a pid, fresh", [] { return std::string("garbage\n"); }, 0, false, false},
        FoundRow{"without a pid, a minute old", [] { return std::string("garbage\n"); }, 60, false,
                 true}));

}  // namespace
}  // namespace ics307
