#include "DriverlessNode.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

namespace ics307 {

namespace fs = std::filesystem;

namespace {

// A character major number no driver has taken (/proc/devices), from the
// block 60-63 the kernel keeps for local use.
std::optional<unsigned> UnusedMajor() {
  std::ifstream devices("/proc/devices");
  std::set<unsigned> taken;
  for (std::string line; std::getline(devices, line) && line != "Block devices:";) {
    std::istringstream fields(line);
    unsigned major = 0;
    if (fields >> major) taken.insert(major);
  }
  for (unsigned major = 60; major <= 63; ++major) {
    if (taken.count(major) == 0) return major;
  }
  return std::nullopt;
}

std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

DriverlessNode::DriverlessNode() {
  const std::optional<unsigned> major = UnusedMajor();
  if (!major) {
    whyNot_ = "every local-use major number (60-63) is taken in /proc/devices";
    return;
  }
  std::vector<fs::path> bases;
  std::error_code error;
  const fs::path temp = fs::temp_directory_path(error);
  if (!error) bases.push_back(temp);
  bases.insert(bases.end(), {"/var/tmp", "/tmp", "/dev/shm"});
  for (const fs::path& base : bases) {
    auto dir = std::make_unique<ScratchDir>(base);
    if (!dir->ok()) continue;
    switch (MakeIn(dir->path(), *major)) {
      case Made::Usable:
        dir_ = std::move(dir);
        return;
      case Made::Impossible:
        return;
      case Made::Gated:
        break;
    }
  }
  dir_ = std::make_unique<ScratchDir>();
  if (!dir_->ok()) {
    whyNot_ = "cannot make a temporary folder";
    return;
  }
  if (!MountOwnTmpfs(dir_->path())) return;
  if (MakeIn(dir_->path(), *major) == Made::Gated) {
    whyNot_ = "opening a device node is refused even on a tmpfs of its own (a device cgroup?)";
  }
}

DriverlessNode::~DriverlessNode() {
  if (!path_.empty()) ::unlink(path_.c_str());
  LeaveOwnNamespace();
}

DriverlessNode::Made DriverlessNode::MakeIn(const fs::path& dir, unsigned major) {
  const fs::path node = dir / "ttyGone0";
  if (::mknod(node.c_str(), S_IFCHR | 0600, ::makedev(major, 0)) != 0) {
    // Without the right to, no place helps; a read-only folder, another might.
    if (errno != EPERM) return Made::Gated;
    whyNot_ = Why("cannot make a device node (needs root)");
    return Made::Impossible;
  }
  // Only whether the open gets as far as the driver's lookup: whatever
  // that says is the test's to judge.
  const int fd = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  const int openError = errno;
  if (fd >= 0) ::close(fd);
  if (fd < 0 && (openError == EACCES || openError == EPERM)) {
    ::unlink(node.c_str());
    return Made::Gated;
  }
  path_ = node;
  whyNot_.clear();
  return Made::Usable;
}

bool DriverlessNode::MountOwnTmpfs(const fs::path& dir) {
  // This thread's namespace (not the process's, which /proc/self names).
  formerNamespace_ = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
  formerFolder_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (formerNamespace_ < 0 || formerFolder_ < 0) {
    whyNot_ = Why("every temporary folder refuses device nodes, and this thread's namespace");
    return false;
  }
  if (::unshare(CLONE_NEWNS) != 0) {
    whyNot_ = Why("every temporary folder refuses device nodes, and a private mount namespace");
    return false;
  }
  // Nothing mounted here may reach the machine's own namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("ics307-test-nodes", dir.c_str(), "tmpfs", MS_NOSUID | MS_NOEXEC, "mode=0700,size=64k") != 0) {
    whyNot_ = Why("every temporary folder refuses device nodes, and a tmpfs of its own");
    return false;
  }
  mounted_ = true;
  return true;
}

void DriverlessNode::LeaveOwnNamespace() {
  if (mounted_) ::umount2(dir_->path().c_str(), MNT_DETACH);
  // Nothing to do when either fails: the test is over, the process goes on.
  if (formerNamespace_ >= 0) {
    if (::setns(formerNamespace_, CLONE_NEWNS) != 0) {}
    ::close(formerNamespace_);
  }
  if (formerFolder_ >= 0) {
    if (::fchdir(formerFolder_) != 0) {}
    ::close(formerFolder_);
  }
}

}  // namespace ics307
