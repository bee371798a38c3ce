#include "OtherUser.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <system_error>

namespace ics307 {

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Whether a user who is neither owner nor in the group of any of them may
// pass through every folder from the root down to `dir` (ACLs aside).
bool EveryoneMayEnter(const fs::path& dir) {
  std::error_code error;
  const fs::path real = fs::canonical(dir, error);
  if (error) return false;
  for (fs::path at = real;; at = at.parent_path()) {
    struct stat info {};
    if (::stat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & S_IXOTH) == 0) {
      return false;
    }
    if (at == at.root_path()) return true;
  }
}

}  // namespace

OtherUser::OtherUser() {
  if (::geteuid() != 0) {
    whyNot_ = "needs root to become another user";
    return;
  }
  for (const char* path : {"/usr/bin/setpriv", "/bin/setpriv"}) {
    if (::access(path, X_OK) == 0) setpriv_ = path;
  }
  if (setpriv_.empty()) {
    whyNot_ = "needs setpriv (util-linux) to become another user";
    return;
  }
  std::error_code error;
  const fs::path temp = fs::temp_directory_path(error);
  std::vector<fs::path> bases;
  if (!error) bases.push_back(temp);
  bases.insert(bases.end(), {"/tmp", "/var/tmp"});
  for (const fs::path& base : bases) {
    if (!EveryoneMayEnter(base)) continue;
    std::string pattern = (base / "ics307-nobody-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) continue;
    if (::chown(pattern.c_str(), kNobody, kNogroup) != 0) {
      whyNot_ = "cannot give " + pattern + " to uid " + std::to_string(kNobody) + ": " +
                std::strerror(errno);
      ::rmdir(pattern.c_str());
      return;
    }
    home_ = pattern;
    return;
  }
  whyNot_ = "no temporary folder ($TMPDIR, /tmp, /var/tmp) that every user may enter";
}

OtherUser::~OtherUser() {
  std::error_code ignored;
  if (!home_.empty()) fs::remove_all(home_, ignored);
}

std::vector<std::string> OtherUser::Command(const std::vector<std::string>& argv) const {
  // Root's capabilities last until the exec, so the program itself may lie
  // in a folder that user cannot enter; everything after runs as that user.
  std::vector<std::string> command = {setpriv_, "--reuid=" + std::to_string(kNobody),
                                      "--regid=" + std::to_string(kNogroup), "--clear-groups"};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

ChildProcess::Environment OtherUser::Environment() const {
  return {{"HOME", home_.string()}, {"XDG_CONFIG_HOME", (home_ / ".config").string()}};
}

}  // namespace ics307
