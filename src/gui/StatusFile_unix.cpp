#include "gui/StatusFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/WriteAll.h"

namespace ics307 {
namespace {

std::string Errno() { return std::strerror(errno); }

std::string KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "something else";
}

// A descriptor for writing, or why there is none. The path is looked up
// once, without following a link at its end (O_PATH | O_NOFOLLOW opens
// nothing); only a regular file found there is opened, through that very
// lookup, so nothing swapped in meanwhile is opened instead.
int OpenForWriting(const std::string& path, std::string& why) {
  const int place = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (place < 0) {
    if (errno != ENOENT) {
      why = Errno();
      return -1;
    }
    // Nothing there: a new regular file, and only that (O_EXCL fails on
    // anything that appeared meanwhile, a dangling link included).
    const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (created < 0) why = Errno();
    return created;
  }
  struct stat st {};
  int fd = -1;
  if (::fstat(place, &st) != 0) {
    why = Errno();
  } else if (!S_ISREG(st.st_mode)) {
    why = KindOf(st.st_mode) + ", not a regular file; it is left as it is";
  } else {
    fd = ::open(("/proc/self/fd/" + std::to_string(place)).c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) why = Errno();
  }
  ::close(place);
  return fd;
}

}  // namespace

std::optional<std::string> StatusFile::Write(const std::string& text) const {
  std::string why;
  const int fd = OpenForWriting(path_, why);
  if (fd < 0) return why;
  bool ok = ::ftruncate(fd, 0) == 0 && WriteAll(fd, text + '\n');
  if (!ok) why = Errno();
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = Errno();
  }
  if (ok) return std::nullopt;
  return why;
}

}  // namespace ics307
