#pragma once

#include <chrono>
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
  // Regular, and its owner may not write it: its mode has no owner write
  // bit (root included), or on Windows it has the read-only attribute.
  bool writeProtected = false;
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

// What came of trying to take the lock.
struct LockAttempt {
  enum class Outcome {
    Taken,     // `lock` holds it
    Held,      // another program holds it, longer than was waited
    Link,      // a link at the lock file's path: never followed
    NotAFile,  // a directory, device, pipe or socket there: never opened
    Foreign,   // a lock file that belongs to another user (`owner`)
    Failed,    // `failure`
  };
  Outcome outcome = Outcome::Failed;
  std::unique_ptr<FileLock> lock;
  std::string lockPath;  // the lock file, as messages show it
  std::string failure;   // the system's words
  long long owner = -1;  // Foreign: the owner's user id
};

// Takes the lock for the settings file `path`: a lock file beside it that
// only its user can open (on Linux `.NAME.lock`, mode 0600, removed again
// when let go; on Windows `NAME.lock`, hidden, open to its owner alone).
// Another program that holds it is waited for `wait` at most: zero is a
// single try, for a thread that must not wait.
LockAttempt LockFor(const std::filesystem::path& path, std::chrono::milliseconds wait);

// The start of the names ReplaceWhole gives its new files beside `path`;
// one such file older than a few minutes was left by a writer that died,
// and the next write removes it.
std::string TemporaryPrefix(const std::filesystem::path& path);

// Writes `bytes` to a new file in the folder of `path` and renames it over
// `path`: the file is replaced whole or not at all. A file that was there
// keeps its permissions (and, for root, its owner); one that is
// write-protected is left as it is. The new file gets a name no other file
// has (made exclusively, another name tried when one is taken). Nothing, or
// why not. Called under the lock.
std::optional<std::string> ReplaceWhole(const std::filesystem::path& path, const std::string& bytes);

}  // namespace ics307::settings_platform
