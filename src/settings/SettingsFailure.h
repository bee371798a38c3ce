#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "settings/SettingsProblem.h"

namespace ics307 {

// Why a change was not written to the settings file. The file is left as it
// was whenever one is; the command line says it in English (Message), the
// window in German (StatusTexts).
struct SettingsFailure {
  enum class Cause {
    Unusable,        // the file cannot be used at all: `problem`
    NoFolder,        // its folder could not be made: `detail`
    LockHeld,        // another program held the lock for all of `waited`
    LockIsLink,      // a link at the lock file's path (`lockPath`)
    LockNotAFile,    // something else that is no regular file there
    LockForeign,     // the lock file belongs to another user (`lockOwner`)
    LockFailed,      // taking the lock failed: `detail`
    WriteProtected,  // the file's owner may not write it (mode without u+w, or read-only)
    NotWritten,      // writing or replacing it failed: `detail`
  };

  Cause cause = Cause::NotWritten;
  std::string path;      // the settings file as the program knows it
  std::string lockPath;  // its lock file, for the lock's causes
  std::string detail;    // the system's words
  long long lockOwner = -1;
  std::chrono::milliseconds waited{0};
  std::optional<SettingsProblem> problem;

  // The lock was held by another program: the change may be tried again.
  bool lockHeld() const { return cause == Cause::LockHeld; }

  // One English message for a person: which file, why, and what to do.
  std::string Message() const;
};

}  // namespace ics307
