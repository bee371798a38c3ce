#pragma once

#include <string>

namespace ics307 {

// Why the settings file cannot be used at all. Every program refuses to
// read such a file as if it held nothing, and never writes over it: what is
// there may be a device, or all the user has left of their settings.
struct SettingsProblem {
  enum class Reason {
    Directory,         // a directory at the path
    Device,            // a character or block device
    Fifo,              // a named pipe
    Socket,            // a socket
    OtherKind,         // anything else that is no regular file
    LinkLoop,          // links that lead on and on
    TooLarge,          // far larger than a settings file ever is
    Utf16,             // saved as UTF-16
    NulBytes,          // NUL bytes, as a file cut short by a crash holds
    NotUtf8,           // bytes that are not UTF-8 text
    ControlCharacter,  // a control character other than tab and line ends
    NotIni,            // a line that is no INI line
    OpenQuote,         // a quote that does not end on its line
    SystemError,       // looking at it or reading it failed: `detail` has the system's words
  };

  Reason reason = Reason::SystemError;
  std::string path;    // the settings file's path as the program knows it
  std::string target;  // where its links lead; the path itself when it is no link
  int line = 0;        // for the reasons found in the text
  std::string detail;  // the system's words, for SystemError

  // True when something other than a regular file is at the path.
  bool notAFile() const { return reason <= Reason::LinkLoop; }

  // One English message for a person: what is wrong with which file, and
  // what to do about it.
  std::string Message() const;
  // The same, said of a change that was not written because of it.
  std::string NotWrittenMessage() const;
};

}  // namespace ics307
