#pragma once

#include <string>

namespace ics307 {

// Where a window program's --help and messages go: a program of the GUI
// subsystem gets no console of its own. Standard output or error redirected
// to a file or a pipe takes the UTF-8 bytes; else the console of the program
// that started it (a cmd or PowerShell window), attached once, takes the
// text in UTF-16; with neither, the text is dropped. Never a message box,
// which would stop a script.
class ParentConsole {
 public:
  enum class Stream { Output, Error };
  // False when the text could not be written where it was to go.
  static bool Write(Stream stream, const std::string& utf8);
};

}  // namespace ics307
