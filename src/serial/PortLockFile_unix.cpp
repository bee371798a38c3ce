#include "serial/PortLockFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "text/WriteAll.h"

namespace ics307 {
namespace {

// A lock file whose owner cannot be told (no process number in it) is taken
// for a leftover after this long, as Qt does, and only if nobody holds it.
constexpr std::time_t kUnknownOwnerStaleSeconds = 30;
// Lock files that are gone on the first try are made again this often.
constexpr int kAttempts = 3;
// Qt's five lines take about 120 bytes, a UUCP lock file 11; a longer file
// was not written by a program that holds a port.
constexpr std::size_t kMaxLockFileBytes = 4096;

std::string FirstLineOf(const char* file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The program a process runs, as /proc names it; nothing if the link cannot
// be read, with errno telling why.
std::optional<std::string> ProgramOf(const std::string& procExe) {
  char target[PATH_MAX];
  const ssize_t length = ::readlink(procExe.c_str(), target, sizeof target - 1);
  if (length <= 0) return std::nullopt;
  std::string name(target, static_cast<std::size_t>(length));
  constexpr std::string_view kDeleted = " (deleted)";  // the program was replaced on disk
  if (name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
  return BaseName(name);
}

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// The machine's lasting id (32 hex digits), as Qt writes it.
std::string MachineId() {
  std::string id = FirstLineOf("/etc/machine-id");
  if (id.empty()) id = FirstLineOf("/var/lib/dbus/machine-id");
  return id.size() >= 32 ? id.substr(0, 32) : std::string();
}

// Changes at every boot: a lock file from before the last boot is stale.
std::string BootId() { return FirstLineOf("/proc/sys/kernel/random/boot_id"); }

std::string Contents() {
  return std::to_string(::getpid()) + '\n' + ProgramOf("/proc/self/exe").value_or("") + '\n' +
         HostName() + '\n' + MachineId() + '\n' + BootId() + '\n';
}

// What a lock file says of its owner. Qt writes five lines; UUCP-style
// programs (minicom, lockdev) write the pid alone, padded with blanks.
struct Owner {
  long long pid = 0;
  std::string program;
  std::string host;
  std::string machine;
  std::string boot;
};

std::optional<Owner> ParseOwner(const std::string& text) {
  std::istringstream in(text);
  std::string pidLine;
  if (!std::getline(in, pidLine)) return std::nullopt;
  Owner owner;
  std::istringstream pidText(pidLine);
  if (!(pidText >> owner.pid) || owner.pid <= 0 || owner.pid > INT_MAX) return std::nullopt;
  std::getline(in, owner.program);
  std::getline(in, owner.host);
  std::getline(in, owner.machine);
  std::getline(in, owner.boot);
  return owner;
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "no regular file";
}

// What the file at a lock file's path turned out to be.
struct Found {
  bool gone = false;            // removed meanwhile: make it again
  std::optional<Owner> owner;   // the owner it names, if any
  std::string foreign;          // why it is no lock file a program writes; empty when it is one
};

// A lock folder is world-writable: anyone may put a fifo there (whose open
// would wait for a writer), a link to a device or to /dev/zero, or a file
// of any size under the lock file's name. So the file is opened without
// following a link and without waiting, its kind is checked on the open
// descriptor, and no more than kMaxLockFileBytes of it is read.
Found ReadLockFile(const std::string& path) {
  Found found;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      found.gone = true;
    } else if (errno == ELOOP) {
      found.foreign = "is a symbolic link";
    } else if (errno == ENXIO) {
      found.foreign = "is a socket";  // open(2) gives ENXIO for a socket
    }
    // Else (another user's file that cannot be read): its owner cannot be told.
    return found;
  }
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) != 0) {
    found.foreign = std::string("cannot be looked at: ") + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    found.foreign = "is " + KindOf(st.st_mode);
  } else if (st.st_size > static_cast<off_t>(kMaxLockFileBytes)) {
    found.foreign = "is " + std::to_string(st.st_size) + " bytes long";
  } else {
    // One byte more than allowed tells a file that grew after fstat.
    char buffer[kMaxLockFileBytes + 1];
    std::size_t length = 0;
    while (length < sizeof buffer) {
      const ssize_t n = ::read(fd, buffer + length, sizeof buffer - length);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      length += static_cast<std::size_t>(n);
    }
    if (length > kMaxLockFileBytes) {
      found.foreign = "is longer than " + std::to_string(kMaxLockFileBytes) + " bytes";
    } else {
      text.assign(buffer, length);
    }
  }
  ::close(fd);
  if (found.foreign.empty()) found.owner = ParseOwner(text);
  return found;
}

enum class Verdict { Alive, Gone, Unknown };

Verdict JudgeOwner(const std::optional<Owner>& owner) {
  if (!owner) return Verdict::Unknown;
  bool sameMachine = owner->host.empty() || owner->host == HostName();
  if (const std::string ours = MachineId(); !owner->machine.empty() && !ours.empty()) {
    sameMachine = owner->machine == ours;
  }
  // A process on another machine (a lock folder on NFS) cannot be asked.
  if (!sameMachine) return Verdict::Alive;
  if (const std::string ours = BootId(); !owner->boot.empty() && !ours.empty() && owner->boot != ours) {
    return Verdict::Gone;
  }
  const auto pid = static_cast<pid_t>(owner->pid);
  if (::kill(pid, 0) != 0 && errno == ESRCH) return Verdict::Gone;
  if (!owner->program.empty()) {
    const auto running = ProgramOf("/proc/" + std::to_string(pid) + "/exe");
    // Another user's process cannot be looked into (EACCES): it lives.
    if (!running && errno == ENOENT) return Verdict::Gone;
    if (running && *running != BaseName(owner->program)) return Verdict::Gone;  // pid reused
  }
  return Verdict::Alive;
}

bool OlderThan(const std::string& path, std::time_t seconds) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && std::time(nullptr) - st.st_mtime > seconds;
}

// Removes a leftover lock file, unless someone holds it (flock) or it was
// replaced by a fresh one meanwhile (another program took it over first),
// or by anything but a regular file.
bool RemoveLeftover(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  bool removed = false;
  struct stat have {};
  struct stat now {};
  if (::fstat(fd, &have) == 0 && S_ISREG(have.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(path.c_str(), &now) == 0 && have.st_dev == now.st_dev && have.st_ino == now.st_ino) {
    removed = ::unlink(path.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

std::string HeldReason(const std::string& path, const std::optional<Owner>& owner) {
  if (!owner) return "the lock file " + path + " is there, and its owner cannot be told";
  std::string who = "process " + std::to_string(owner->pid);
  if (!owner->program.empty()) who += " (" + owner->program + ")";
  return "the lock file " + path + " says " + who + " has the port";
}

// Nothing a program that holds a port writes: it is never taken over.
std::string ForeignReason(const std::string& path, const std::string& what) {
  return "the lock file " + path + " " + what +
         ", not a lock file a program writes: the port is held by an unknown program";
}

}  // namespace

std::vector<std::string> PortLockFile::StandardFolders() {
  return {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp",
          "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock"};
}

std::string PortLockFile::FileName(const std::string& devicePath) {
  std::string name = devicePath.starts_with("/dev/") ? devicePath.substr(5) : devicePath;
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return "LCK.." + name;
}

PortLockFile::PortLockFile(std::vector<std::string> folders) : folders_(std::move(folders)) {}

std::optional<PortRefusal> PortLockFile::Take(const std::string& devicePath) {
  Release();
  const std::string name = FileName(devicePath);
  std::string path;
  for (const std::string& folder : folders_) {
    const std::string candidate = folder + "/" + name;
    if (::access(folder.c_str(), R_OK) == 0 &&
        (::access(candidate.c_str(), F_OK) == 0 || ::access(folder.c_str(), W_OK) == 0)) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) {
    std::string list;
    for (const std::string& folder : folders_) list += (list.empty() ? "" : ", ") + folder;
    return PortRefusal{LineFault::Other,
                       "no folder for the port's lock file can be written (" + list + ")"};
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      // Held for as long as the port is open: nobody removes it meanwhile.
      (void)::flock(fd, LOCK_EX | LOCK_NB);
      if (!WriteAll(fd, Contents())) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return PortRefusal{LineFault::Other,
                           "cannot write the lock file " + path + ": " + std::strerror(error)};
      }
      (void)::fdatasync(fd);
      held_ = fd;
      path_ = path;
      return std::nullopt;
    }
    if (errno != EEXIST) {
      return PortRefusal{LineFault::Other,
                         "cannot make the lock file " + path + ": " + std::strerror(errno)};
    }
    const Found found = ReadLockFile(path);
    if (found.gone) continue;
    if (!found.foreign.empty()) return PortRefusal{LineFault::InUse, ForeignReason(path, found.foreign)};
    const Verdict verdict = JudgeOwner(found.owner);
    const bool leftover = verdict == Verdict::Gone ||
                          (verdict == Verdict::Unknown && OlderThan(path, kUnknownOwnerStaleSeconds));
    if (!leftover || !RemoveLeftover(path)) {
      return PortRefusal{LineFault::InUse, HeldReason(path, found.owner)};
    }
  }
  return PortRefusal{LineFault::InUse, "the lock file " + path + " keeps coming back"};
}

void PortLockFile::Release() {
  if (held_ >= 0) {
    // Removed only while it is still this one's own file.
    struct stat have {};
    struct stat now {};
    if (::fstat(held_, &have) == 0 && ::lstat(path_.c_str(), &now) == 0 &&
        have.st_dev == now.st_dev && have.st_ino == now.st_ino) {
      ::unlink(path_.c_str());
    }
    ::close(held_);
  }
  held_ = -1;
  path_.clear();
}

}  // namespace ics307
