#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <variant>

#include "settings/IniDocument.h"
#include "settings/SettingsFailure.h"
#include "settings/SettingsProblem.h"

namespace ics307 {

namespace settings_platform {
struct ReadResult;
}

// Where the settings file lives and how it is read and replaced. A link at
// the path (a dotfile manager's, say) is followed to its final target, and
// only a regular file there is read; a change writes a new file beside it
// and renames it over it, so the link stays a link, and under a lock, so
// that two programs changing it at once do not lose each other's values.
// A file its owner may not write is never replaced.
class SettingsStore {
 public:
  // `createFolder`: make the file's folder when it is missing (the user's own file).
  SettingsStore(std::string path, bool createFolder);

  const std::string& path() const { return path_; }

  // What the file holds now (empty when there is none yet), or why it cannot be used.
  std::variant<IniDocument, SettingsProblem> Load() const;

  // Loads the file afresh under the lock, lets `edit` change it and puts it
  // in place, waiting `wait` at most for another program that holds the
  // lock. The document now in the file, or why nothing was written: the
  // file is left as it was whenever this fails.
  std::variant<IniDocument, SettingsFailure> Update(const std::function<void(IniDocument&)>& edit,
                                                    std::chrono::milliseconds wait) const;

 private:
  struct Target;
  std::variant<Target, SettingsProblem> FinalTarget() const;
  std::variant<IniDocument, SettingsProblem> LoadFrom(const Target& target,
                                                     const settings_platform::ReadResult& read) const;

  std::string path_;
  bool createFolder_;
};

}  // namespace ics307
