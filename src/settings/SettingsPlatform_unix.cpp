#include "settings/SettingsPlatform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "text/WriteAll.h"

namespace ics307::settings_platform {
namespace {

// The lock file: its user alone may open it (and so take it).
constexpr mode_t kOwnerOnly = 0600;
// A writer's new file lives for milliseconds under the lock; one this old
// was left by a writer that died before it could remove it.
constexpr std::chrono::minutes kLeftoverAge{5};
// Taken names tried before giving up, and how often a lock file that
// vanished while it was being taken is taken afresh.
constexpr int kMostNames = 1000;
constexpr int kMostRounds = 100;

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
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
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

// Removed while still held: a program that opened it meanwhile finds, once
// it holds it, that the path no longer names the file it holds, and takes
// the lock afresh (TakeLock).
class LockFile : public FileLock {
 public:
  LockFile(int folder, int fd, std::string name) : folder_(folder), fd_(fd), name_(std::move(name)) {}
  ~LockFile() override {
    ::unlinkat(folder_.get(), name_.c_str(), 0);
    ::flock(fd_.get(), LOCK_UN);
  }

 private:
  Descriptor folder_;
  Descriptor fd_;
  std::string name_;
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the lock file `name` in `folder` that is there already, if it is a
// regular file of this user's that nobody else may open. Nothing at the
// path any more: -1 with ENOENT, and the caller starts over.
int OpenExistingLock(int folder, const std::string& name, const std::string& path, LockAttempt& attempt) {
  const Descriptor place(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (place.get() < 0) return -1;
  struct stat st {};
  if (::fstat(place.get(), &st) != 0) return -1;
  if (S_ISLNK(st.st_mode)) {
    attempt.outcome = LockAttempt::Outcome::Link;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    attempt.outcome = LockAttempt::Outcome::NotAFile;
    return -1;
  }
  if (st.st_uid != ::geteuid()) {
    attempt.outcome = LockAttempt::Outcome::Foreign;
    attempt.owner = static_cast<long long>(st.st_uid);
    return -1;
  }
  if ((st.st_mode & 07777 & ~kOwnerOnly) != 0) {
    // This user's, but others may open it: none of this program's lock
    // files (they are made 0600), so nobody of ours holds it. Another user
    // who opened it could hold it for ever; a new one takes its place.
    ::unlinkat(folder, name.c_str(), 0);
    errno = ENOENT;
    return -1;
  }
  return OpenMarked(place.get(), st, path);
}

// One try at the lock, made anew or found there. Held: another program of
// this user's holds it now.
void TakeLock(int folder, const std::string& name, LockAttempt& attempt) {
  using Outcome = LockAttempt::Outcome;
  for (int round = 0; round < kMostRounds; ++round) {
    attempt.outcome = Outcome::Failed;
    const int flags = O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    Descriptor fd(::openat(folder, name.c_str(), flags | O_CREAT | O_EXCL, kOwnerOnly));
    if (fd.get() >= 0) {
      if (::fchmod(fd.get(), kOwnerOnly) != 0) {  // whatever the umask took away
        attempt.failure = Errno();
        ::unlinkat(folder, name.c_str(), 0);
        return;
      }
    } else if (errno == EEXIST) {
      fd = Descriptor(OpenExistingLock(folder, name, attempt.lockPath, attempt));
      if (attempt.outcome != Outcome::Failed) return;
      if (fd.get() < 0 && (errno == ENOENT || errno == EAGAIN)) continue;  // gone meanwhile
    }
    if (fd.get() < 0) {
      attempt.failure = Errno();
      return;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno == EWOULDBLOCK) {
        attempt.outcome = Outcome::Held;
      } else {
        attempt.failure = Errno();
      }
      return;
    }
    // The program that held it before may have removed it meanwhile.
    struct stat held {}, there {};
    if (::fstat(fd.get(), &held) != 0) {
      attempt.failure = Errno();
      return;
    }
    if (::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(held, there)) continue;
    const int folderCopy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (folderCopy < 0) {
      attempt.failure = Errno();
      return;
    }
    attempt.outcome = Outcome::Taken;
    attempt.lock = std::make_unique<LockFile>(folderCopy, fd.release(), name);
    return;
  }
  attempt.failure = "it was removed and made again each time it was taken";
}

// Removes the new files a writer that died left behind in `folder`: only
// regular files of this user's, named as ReplaceWhole names them, older
// than a few minutes. Anything else stays.
void RemoveLeftovers(int folder, const std::string& prefix) {
  Descriptor copy(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  DIR* listing = copy.get() >= 0 ? ::fdopendir(copy.get()) : nullptr;
  if (listing == nullptr) return;
  copy.release();  // the listing's now
  ::rewinddir(listing);
  const auto now = std::chrono::system_clock::now();
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const auto written = std::chrono::system_clock::time_point(std::chrono::seconds(st.st_mtim.tv_sec));
    if (now - written > kLeftoverAge) ::unlinkat(folder, name.c_str(), 0);
  }
  ::closedir(listing);
}

std::string FolderOf(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// ".name" + suffix, next to the settings file. Appended piece by piece:
// GCC 12 at -O3 (the release build) takes a text put in front of a
// temporary for an overlapping copy (-Wrestrict).
std::string HiddenName(const std::filesystem::path& path, std::string_view suffix) {
  std::string name = ".";
  name += path.filename().string();
  name += suffix;
  return name;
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
  result.writeProtected = (st.st_mode & S_IWUSR) == 0;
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

// Not the folder, which other users may open (and lock), and not the
// settings file, which is replaced by a new one on every change.
LockAttempt LockFor(const std::filesystem::path& path, std::chrono::milliseconds wait) {
  LockAttempt attempt;
  const std::string name = HiddenName(path, ".lock");
  attempt.lockPath = (std::filesystem::path(FolderOf(path)) / name).string();
  const Descriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) {
    attempt.failure = Errno();
    return attempt;
  }
  // Another program of this user's holds it for a few milliseconds.
  const auto giveUp = std::chrono::steady_clock::now() + wait;
  for (;;) {
    TakeLock(folder.get(), name, attempt);
    if (attempt.outcome != LockAttempt::Outcome::Held || std::chrono::steady_clock::now() >= giveUp) {
      return attempt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string TemporaryPrefix(const std::filesystem::path& path) { return HiddenName(path, ".new-"); }

std::optional<std::string> ReplaceWhole(const std::filesystem::path& path, const std::string& bytes) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(path);
  const std::string name = path.filename().string();
  const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return Errno();
  const std::string prefix = TemporaryPrefix(path);
  RemoveLeftovers(dir.get(), prefix);
  // A name of a writer that died may come back with its process id (after
  // a reboot): the next one is tried.
  std::string temporary;
  Descriptor file;
  for (int tried = 0; file.get() < 0; ++tried) {
    temporary = prefix + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    file = Descriptor(::openat(dir.get(), temporary.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
    if (file.get() < 0 && (errno != EEXIST || tried + 1 >= kMostNames)) return Errno();
  }
  const auto fail = [&](const std::string& why) -> std::optional<std::string> {
    ::unlinkat(dir.get(), temporary.c_str(), 0);
    return why;
  };
  struct stat old {};
  if (::fstatat(dir.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    // Only a regular file is ever replaced, and only one its owner may
    // write; what appeared meanwhile stays.
    if (!S_ISREG(old.st_mode)) return fail("something other than a regular file appeared there");
    if ((old.st_mode & S_IWUSR) == 0) return fail("it was made write-protected meanwhile");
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
