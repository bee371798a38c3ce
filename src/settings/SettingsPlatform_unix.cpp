#include "settings/SettingsPlatform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace ics307::settings_platform {
namespace {

std::string Errno() { return std::strerror(errno); }

Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return Kind::Regular;
  if (S_ISLNK(mode)) return Kind::Link;
  if (S_ISDIR(mode)) return Kind::Directory;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Kind::Device;
  if (S_ISFIFO(mode)) return Kind::Fifo;
  if (S_ISSOCK(mode)) return Kind::Socket;
  return Kind::Other;
}

// A descriptor that closes itself.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Opens for reading the very file `place` marks (an O_PATH descriptor, which
// opened nothing): through /proc, so a file swapped in at the path meanwhile
// is not opened instead. Without /proc, by the path, and only if it is still
// the same file.
int OpenMarked(int place, const struct stat& marked, const std::filesystem::path& path) {
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(("/proc/self/fd/" + std::to_string(place)).c_str(), flags);
  if (fd >= 0 || errno != ENOENT) return fd;
  fd = ::open(path.c_str(), flags | O_NOFOLLOW);
  if (fd < 0) return fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_dev != marked.st_dev || st.st_ino != marked.st_ino) {
    ::close(fd);
    errno = EAGAIN;  // changed while it was being opened
    return -1;
  }
  return fd;
}

class FolderLock : public FileLock {
 public:
  explicit FolderLock(int fd) : fd_(fd) {}
  ~FolderLock() override { ::flock(fd_.get(), LOCK_UN); }

 private:
  Descriptor fd_;
};

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

std::string UserSettingsPath() {
  namespace fs = std::filesystem;
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  fs::path folder;
  if (configHome != nullptr && *configHome != '\0') {
    std::error_code ec;
    folder = fs::absolute(configHome, ec);
    if (ec) folder = configHome;
  } else {
    const char* home = std::getenv("HOME");
    folder = fs::path(home != nullptr && *home != '\0' ? home : "/") / ".config";
  }
  return (folder.lexically_normal() / "ics307" / "ics307.ini").string();
}

std::filesystem::path PathOf(const std::string& text) { return std::filesystem::path(text); }
std::string TextOf(const std::filesystem::path& path) { return path.string(); }

ReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
  ReadResult result;
  const Descriptor place(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (place.get() < 0) {
    // Nothing there, or a folder on the way that is a file: no settings yet
    // (and writing will say why it cannot make one).
    if (errno != ENOENT && errno != ENOTDIR) result.failure = Errno();
    return result;
  }
  struct stat st {};
  if (::fstat(place.get(), &st) != 0) {
    result.failure = Errno();
    return result;
  }
  result.kind = KindOf(st.st_mode);
  if (result.kind != Kind::Regular) return result;
  if (static_cast<std::uintmax_t>(st.st_size) > limit) {
    result.tooLarge = true;
    return result;
  }
  const Descriptor file(OpenMarked(place.get(), st, path));
  if (file.get() < 0) {
    result.failure = Errno();
    return result;
  }
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.failure = Errno();
      return result;
    }
    if (n == 0) break;
    result.bytes.append(buffer, static_cast<std::size_t>(n));
    if (result.bytes.size() > limit) {
      result.tooLarge = true;
      return result;
    }
  }
  return result;
}

// The folder is locked, not the file: the file is replaced by a new one on
// every change, and a lock on the old one would guard nothing.
std::unique_ptr<FileLock> LockFor(const std::filesystem::path& path, std::string& failure) {
  Descriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (folder.get() < 0) {
    failure = Errno();
    return nullptr;
  }
  // Another program holds it for a few milliseconds; one that holds it for
  // seconds has hung, and this one says so instead of hanging too.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      failure = Errno();
      return nullptr;
    }
    if (std::chrono::steady_clock::now() > giveUp) {
      failure = "another program has held it locked for more than 5 s";
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::make_unique<FolderLock>(folder.release());
}

std::optional<std::string> ReplaceWhole(const std::filesystem::path& path, const std::string& bytes) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(path);
  const std::string name = path.filename().string();
  const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return Errno();
  const std::string temporary = "." + name + ".new-" + std::to_string(::getpid()) + "-" +
                                std::to_string(counter++);
  Descriptor file(::openat(dir.get(), temporary.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
  if (file.get() < 0) return Errno();
  const auto fail = [&](const std::string& why) -> std::optional<std::string> {
    ::unlinkat(dir.get(), temporary.c_str(), 0);
    return why;
  };
  struct stat old {};
  if (::fstatat(dir.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    // Only a regular file is ever replaced; what appeared meanwhile stays.
    if (!S_ISREG(old.st_mode)) return fail("something other than a regular file appeared there");
    if (::fchmod(file.get(), old.st_mode & 07777) != 0) return fail(Errno());
    if (::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0)) {
      if (::fchown(file.get(), old.st_uid, old.st_gid) != 0) return fail(Errno());
    }
  }
  if (!WriteAll(file.get(), bytes) || ::fsync(file.get()) != 0) return fail(Errno());
  if (::close(file.release()) != 0) return fail(Errno());
  if (::renameat(dir.get(), temporary.c_str(), dir.get(), name.c_str()) != 0) return fail(Errno());
  ::fsync(dir.get());  // the rename itself on disk; a failure here loses nothing yet
  return std::nullopt;
}

}  // namespace ics307::settings_platform
