#include "settings/SettingsFailure.h"

namespace ics307 {
namespace {

// Whole seconds, at least one: "for more than 5 s".
std::string Seconds(std::chrono::milliseconds waited) {
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
  return std::to_string(seconds < 1 ? 1 : seconds) + " s";
}

std::string Reason(const SettingsFailure& f) {
  using Cause = SettingsFailure::Cause;
  switch (f.cause) {
    case Cause::NoFolder: return "cannot make its folder: " + f.detail;
    case Cause::LockHeld:
      return "another program has held its lock file " + f.lockPath + " for more than " + Seconds(f.waited);
    case Cause::LockIsLink:
      return "its lock file " + f.lockPath + " is a link, which is never followed; remove it";
    case Cause::LockNotAFile:
      return "its lock file " + f.lockPath + " is no regular file and is never opened; remove it";
    case Cause::LockForeign:
      return "its lock file " + f.lockPath + " belongs to another user (user id " +
             std::to_string(f.lockOwner) + "), who could hold it for ever; remove it";
    case Cause::LockFailed: return "cannot lock it: " + f.detail;
    case Cause::WriteProtected:
      return "it is write-protected (its owner has no write permission) and is left as it is; "
             "make it writable (chmod u+w) to store settings in it";
    case Cause::NotWritten: return f.detail;
    case Cause::Unusable: break;
  }
  return f.detail;
}

}  // namespace

std::string SettingsFailure::Message() const {
  if (cause == Cause::Unusable && problem) return problem->NotWrittenMessage();
  return "could not write the settings file " + path + ": " + Reason(*this);
}

}  // namespace ics307
