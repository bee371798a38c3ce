#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace ics307 {

// "nobody" (uid and gid 65534, no groups), for a command that must see what
// a user without root's rights sees: root passes every permission check.
// Root becomes it through setpriv; no account is needed, none is added.
//
// That user cannot enter a folder only its owner may (a 0700 home, a
// `mktemp -d` folder), and the clone, the build tree and the temporary
// folder may all lie under one. So it gets a home of its own, under the
// first of the temporary folders that every user can reach, and its
// settings file lives there. Removed with everything in it when the
// object goes.
class OtherUser {
 public:
  OtherUser();
  ~OtherUser();
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;

  bool ok() const { return whyNot_.empty(); }
  // What this machine or user lacks, for the test's skip message.
  const std::string& whyNot() const { return whyNot_; }

  // `argv`, run as that user.
  std::vector<std::string> Command(const std::vector<std::string>& argv) const;
  // HOME and XDG_CONFIG_HOME in its home, over what this process has.
  ChildProcess::Environment Environment() const;

 private:
  std::string setpriv_;
  std::filesystem::path home_;
  std::string whyNot_;
};

}  // namespace ics307
