#include "serial/DeviceClaim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace ics307 {
namespace {

using Refusal = DeviceClaim::Refusal;

constexpr const char* kConsoleReason =
    "the device is the system console (or stands for it); a break on it can reach the "
    "kernel's SysRq handler, so it is not driven";

// What an errno from looking up or opening the device means to the user.
LineFault FaultOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENXIO:   // a device node with nothing behind it: the adapter is gone
    case ENODEV: return LineFault::NoDevice;
    case EACCES:
    case EPERM:
    case EROFS: return LineFault::PermissionDenied;
    case EBUSY: return LineFault::InUse;  // held exclusively (TIOCEXCL) by another program
    case ENOTDIR:
    case EISDIR:
    case ELOOP:
    case ENAMETOOLONG: return LineFault::NotASerialDevice;
    case EIO: return LineFault::DeviceLost;
    default: return LineFault::Other;
  }
}

Refusal FromErrno(int error) { return {FaultOfErrno(error), std::strerror(error)}; }

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISBLK(mode)) return "a block device";
  return "no character device";
}

bool IsConsole(std::uint64_t device, const ConsoleDevices& consoles) {
  const std::vector<std::uint64_t> list = consoles ? consoles() : SystemConsoleDevices();
  return std::find(list.begin(), list.end(), device) != list.end();
}

// The descriptor as a path: opening it opens the very file the descriptor
// marks, with no second lookup of the name the user gave.
std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Closes a descriptor on every way out of a function.
class ClosedOnReturn {
 public:
  explicit ClosedOnReturn(int fd) : fd_(fd) {}
  ~ClosedOnReturn() {
    if (fd_ >= 0) ::close(fd_);
  }
  ClosedOnReturn(const ClosedOnReturn&) = delete;
  ClosedOnReturn& operator=(const ClosedOnReturn&) = delete;

 private:
  int fd_;
};

}  // namespace

std::optional<Refusal> DeviceClaim::Take(const std::string& path, const ConsoleDevices& consoles) {
  Release();
  // O_PATH follows the links to the file and opens nothing: no driver is
  // called, so a console found here is left as it was.
  const int place = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (place < 0) return FromErrno(errno);
  const ClosedOnReturn closePlace(place);
  struct stat st {};
  if (::fstat(place, &st) != 0) return FromErrno(errno);
  if (!S_ISCHR(st.st_mode)) {
    return Refusal{LineFault::NotASerialDevice, KindOf(st.st_mode) + ", not a serial device"};
  }
  if (IsConsole(st.st_rdev, consoles)) return Refusal{LineFault::ConsoleRefused, kConsoleReason};

  char name[PATH_MAX];
  const ssize_t length = ::readlink(ProcPath(place).c_str(), name, sizeof name - 1);
  if (length <= 0) {
    return Refusal{LineFault::Other, std::string("the device cannot be named (/proc is needed): ") +
                                         std::strerror(errno)};
  }
  // The one open of the device, through the descriptor that was checked:
  // no second lookup of any name. Reading too, as every serial program
  // opens a port; no controlling terminal; no wait for a carrier.
  held_ = ::open(ProcPath(place).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (held_ < 0) return FromErrno(errno);
  claimedFile_ = st.st_ino;
  claimedMount_ = st.st_dev;
  claimedDevice_ = st.st_rdev;
  if (auto refused = Confirm(held_, consoles)) {
    Release();
    return refused;
  }
  // The lock sits on the device itself, so every name of it meets the same
  // lock, and root is held off too (TIOCEXCL is not, and a lock file named
  // after one path never meets another).
  if (::flock(held_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    Release();
    if (error != EWOULDBLOCK) return FromErrno(error);
    return Refusal{LineFault::InUse, std::string("another program has locked the device (") +
                                         std::strerror(error) + ")"};
  }
  systemPath_.assign(name, static_cast<std::size_t>(length));
  return std::nullopt;
}

std::optional<Refusal> DeviceClaim::Confirm(std::intptr_t opened,
                                            const ConsoleDevices& consoles) const {
  struct stat have {};
  if (held_ < 0 || ::fstat(static_cast<int>(opened), &have) != 0) {
    return Refusal{LineFault::Other, "the opened device cannot be checked"};
  }
  if (have.st_dev != claimedMount_ || have.st_ino != claimedFile_ ||
      have.st_rdev != claimedDevice_) {
    return Refusal{LineFault::Other,
                   "the device at this path changed while it was being opened, so it is not driven"};
  }
  if (IsConsole(have.st_rdev, consoles)) return Refusal{LineFault::ConsoleRefused, kConsoleReason};
  return std::nullopt;
}

void DeviceClaim::Release() {
  if (held_ >= 0) ::close(held_);
  held_ = -1;
  claimedFile_ = claimedMount_ = claimedDevice_ = 0;
  systemPath_.clear();
}

}  // namespace ics307
