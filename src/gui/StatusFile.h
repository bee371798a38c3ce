#pragma once

#include <optional>
#include <string>

namespace ics307 {

// The file --status-file names: the status line's text, rewritten on every
// change for scripts and tests to read.
//
// Only a regular file is ever written, truncated and written in place (or
// created): whatever else lies at the path (a device such as /dev/null, a
// pipe, a socket, a directory, a symbolic link) is refused and left as it
// is. Writing through a temporary file renamed over the path would turn a
// device into a plain file when run as root, and replace a link's target.
class StatusFile {
 public:
  explicit StatusFile(std::string path) : path_(std::move(path)) {}

  // Puts `text` and a line feed into the file. Nothing when that worked,
  // else why not ("a named pipe, not a regular file", "Permission denied").
  std::optional<std::string> Write(const std::string& text) const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace ics307
