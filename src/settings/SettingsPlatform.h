#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace ics307::settings_platform {

// What the settings file needs of the system, done on descriptors and
// handles so that nothing but a regular file is ever opened, no open can
// block, and a file is only ever replaced whole
// (SettingsPlatform_unix.cpp, SettingsPlatform_win.cpp).

// The user's own settings file, as QSettings put it for organisation and
// program "ics307" in INI format: $XDG_CONFIG_HOME/ics307/ics307.ini (else
// ~/.config/...) on Linux, %APPDATA%\ics307\ics307.ini on Windows.
std::string UserSettingsPath();

// Paths as this program's messages hold them (UTF-8) and as the system takes them.
std::filesystem::path PathOf(const std::string& text);
std::string TextOf(const std::filesystem::path& path);

// What a path names, told by what is there, not by what a link points to.
enum class Kind { Missing, Regular, Link, Directory, Device, Fifo, Socket, Other };

struct ReadResult {
  Kind kind = Kind::Missing;  // Regular when read; Missing; or what is there instead
  std::string bytes;
  std::string failure;  // the system's words when looking or reading failed
  bool tooLarge = false;
};

// Reads `path` if it is a regular file and no larger than `limit` bytes.
// Never follows a link at its end and never opens anything else: a device,
// a pipe or a socket is told by its kind without being opened.
ReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

// Held while one program reads, changes and replaces the settings file, so
// that two programs do not lose each other's changes.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// Takes the lock for the file `path` (waiting a few seconds at most for
// another program that holds it), or says why it could not.
std::unique_ptr<FileLock> LockFor(const std::filesystem::path& path, std::string& failure);

// Writes `bytes` to a new file in the folder of `path` and renames it over
// `path`: the file is replaced whole or not at all. A file that was there
// keeps its permissions (and, for root, its owner). Nothing, or why not.
std::optional<std::string> ReplaceWhole(const std::filesystem::path& path, const std::string& bytes);

}  // namespace ics307::settings_platform
