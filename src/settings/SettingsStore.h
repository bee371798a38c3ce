#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "settings/IniDocument.h"
#include "settings/SettingsProblem.h"

namespace ics307 {

// Where the settings file lives and how it is read and replaced. A link at
// the path (a dotfile manager's, say) is followed to its final target, and
// only a regular file there is read; a change writes a new file beside it
// and renames it over it, so the link stays a link, and under a lock, so
// that two programs changing it at once do not lose each other's values.
class SettingsStore {
 public:
  // `createFolder`: make the file's folder when it is missing (the user's own file).
  SettingsStore(std::string path, bool createFolder);

  const std::string& path() const { return path_; }

  // What the file holds now (empty when there is none yet), or why it cannot be used.
  std::variant<IniDocument, SettingsProblem> Load() const;

  // Loads the file afresh under the lock, lets `edit` change it and puts it
  // in place. Nothing when that worked; else an English message, and when
  // the file itself cannot be used, that problem in `problem`. The file is
  // left as it was whenever this fails.
  std::optional<std::string> Update(const std::function<void(IniDocument&)>& edit,
                                    std::optional<SettingsProblem>& problem) const;

 private:
  struct Target;
  std::variant<Target, SettingsProblem> FinalTarget() const;
  std::variant<IniDocument, SettingsProblem> LoadFrom(const Target& target) const;

  std::string path_;
  bool createFolder_;
};

}  // namespace ics307
