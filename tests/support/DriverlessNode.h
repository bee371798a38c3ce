#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "ScratchDir.h"

namespace ics307 {

// A character device node with no driver behind it (a major number from the
// block the kernel keeps for local use, which no driver took): what an
// unplugged adapter leaves when its node outlives it. Opening it must reach
// the kernel's lookup of the driver, which says ENXIO.
//
// A node on a nodev mount (a tmpfs /tmp in many containers and CI runners)
// or behind a device cgroup is refused before that (EACCES, EPERM). So the
// node is made in the first place where an open gets past those gates: the
// temporary folder, /var/tmp, /tmp, /dev/shm; where none does, a tmpfs of
// its own in a private mount namespace of the calling thread, which the
// programs it starts share. Needs root (CAP_MKNOD). The node, its folder
// and that namespace go with the object; the thread is back in its own
// namespace and folder then.
class DriverlessNode {
 public:
  DriverlessNode();
  ~DriverlessNode();
  DriverlessNode(const DriverlessNode&) = delete;
  DriverlessNode& operator=(const DriverlessNode&) = delete;

  bool ok() const { return !path_.empty(); }
  // What this machine or user lacks, for the test's skip message.
  const std::string& whyNot() const { return whyNot_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  enum class Made { Usable, Gated, Impossible };
  Made MakeIn(const std::filesystem::path& dir, unsigned major);
  bool MountOwnTmpfs(const std::filesystem::path& dir);
  void LeaveOwnNamespace();

  std::unique_ptr<ScratchDir> dir_;
  std::filesystem::path path_;
  std::string whyNot_;
  int formerNamespace_ = -1;  // the thread's mount namespace before it took its own
  int formerFolder_ = -1;     // its working folder then (setns moves it to the root)
  bool mounted_ = false;
};

}  // namespace ics307
