#include "serial/PortLockFile.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

#include "OddFiles.h"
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

// What Take said, run in a child process.
struct TakeOutcome {
  bool returned = false;  // else killed after the guard, or died
  bool refused = false;
  LineFault fault = LineFault::Other;
  std::string reason;
};

// Take in a child process, so that a Take that hangs (the open of a fifo
// waits for a writer) or reads without end fails the test instead of
// holding it up or filling the machine's memory: the child is killed after
// a guard of 30 s and, outside the sanitizers (whose shadow memory needs
// the address space), may not grow beyond 1 GiB.
TakeOutcome TakeInChild(const fs::path& folder, const std::string& device) {
  int result[2];
  if (::pipe2(result, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const rlimit cap{1UL << 30, 1UL << 30};
    ::setrlimit(RLIMIT_AS, &cap);
#endif
    PortLockFile lock({folder.string()});
    const auto refused = lock.Take(device);
    const std::string text = refused ? std::to_string(static_cast<int>(refused->fault)) + " " + refused->reason
                                     : std::string("taken");
    const ssize_t written = ::write(result[1], text.data(), text.size());
    ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  ::close(result[1]);
  TakeOutcome outcome;
  std::string text;
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        guard - std::chrono::steady_clock::now());
    pollfd p{result[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
      ::kill(child, SIGKILL);
      break;
    }
    char buffer[512];
    const ssize_t n = ::read(result[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(result[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return outcome;
  outcome.returned = true;
  if (text == "taken") return outcome;
  outcome.refused = true;
  std::istringstream fields(text);
  int fault = 0;
  fields >> fault;
  outcome.fault = static_cast<LineFault>(fault);
  std::getline(fields >> std::ws, outcome.reason);
  return outcome;
}

struct ForeignRow {
  const char* what;
  // Puts the thing at `path`; false when this machine cannot make it.
  std::function<bool(const fs::path& path)> make;
  const char* says;  // how the message names it
  friend void PrintTo(const ForeignRow& row, std::ostream* os) { *os << row.what; }
};

class PortLockFileForeign : public testing::TestWithParam<ForeignRow> {};

// Anything at the lock file's path that no program holding a port writes:
// the lock folders are world-writable, so anyone can put it there. It is
// neither waited on nor read to its end: the port is refused at once as
// held by an unknown program, and the thing is left as it is.
TEST_P(PortLockFileForeign, IsAPortHeldByAnUnknownProgram) {
  const ForeignRow& row = GetParam();
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const fs::path file = dir.path() / "LCK..ttyUSB0";
  ASSERT_TRUE(row.make(file)) << "cannot make " << row.what << " here";
  const fs::file_status before = fs::symlink_status(file);

  const TakeOutcome outcome = TakeInChild(dir.path(), "/dev/ttyUSB0");
  ASSERT_TRUE(outcome.returned) << "Take hung, read without end or died";
  ASSERT_TRUE(outcome.refused);
  EXPECT_EQ(outcome.fault, LineFault::InUse);
  EXPECT_NE(outcome.reason.find("the lock file " + file.string() + " " + row.says), std::string::npos)
      << outcome.reason;
  EXPECT_NE(outcome.reason.find("the port is held by an unknown program"), std::string::npos)
      << outcome.reason;
  EXPECT_EQ(fs::symlink_status(file).type(), before.type()) << "left as it was";
}

bool WriteFileOf(const fs::path& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
  return static_cast<bool>(out);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PortLockFileForeign,
    testing::Values(
        ForeignRow{"a fifo", MakeFifo, "is a named pipe"},
        // The link is refused as a link: /dev/zero itself is never opened,
        // so it works in a nodev folder as well.
        ForeignRow{"a link to /dev/zero",
                   [](const fs::path& path) {
                     std::error_code error;
                     fs::create_symlink("/dev/zero", path, error);
                     return !error;
                   },
                   "is a symbolic link"},
        ForeignRow{"a link to a lock file of a living process",
                   [](const fs::path& path) {
                     const fs::path target = path.parent_path() / "elsewhere";
                     std::error_code error;
                     fs::create_symlink(target, path, error);
                     return !error && WriteFileOf(target, QtLines(::getpid(), ThisProgram(), ThisHost(),
                                                                  ThisMachine(), ThisBoot()));
                   },
                   "is a symbolic link"},
        ForeignRow{"a sparse file of 50 GB",
                   [](const fs::path& path) {
                     std::error_code error;
                     if (!WriteFileOf(path, std::to_string(::getpid()) + "\n")) return false;
                     fs::resize_file(path, 50'000'000'000ULL, error);
                     return !error;
                   },
                   "is 50000000000 bytes long"},
        ForeignRow{"a file one byte over 4 KiB, beginning like a lock file",
                   [](const fs::path& path) {
                     std::string text = QtLines(EndedProcess(), "ics307", ThisHost(), ThisMachine(), ThisBoot());
                     text.resize(4097, ' ');
                     return WriteFileOf(path, text);
                   },
                   "is 4097 bytes long"},
        ForeignRow{"a folder", MakeDirectory, "is a directory"},
        ForeignRow{"a socket", MakeSocketFile, "is a socket"}),
    [](const testing::TestParamInfo<ForeignRow>& row) { return "row" + std::to_string(row.index); });

}  // namespace
}  // namespace ics307
