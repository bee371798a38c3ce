#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

#include "text/Utf16FromUtf8.h"

namespace ics307 {

// A stream buffer that shows the program's UTF-8 text in a Windows console
// window, which takes text as UTF-16 (WriteConsoleW): "Emulierter Chip",
// "…" and the umlauts of a port's name then read right whatever code page
// the console has, and none is changed. Output redirected to a file or a
// pipe gets no such writer and stays the program's UTF-8 bytes, the same as
// on Linux. Text is shown at every line end, when 4096 bytes have gathered
// and at every flush; a character split between two writes waits whole.
class ConsoleWriter : public std::streambuf {
 public:
  // Shows UTF-16 text; false when the console took it not.
  using Show = std::function<bool(std::u16string_view text)>;

  explicit ConsoleWriter(Show show) : show_(std::move(show)) {}
  // Shows what is left (an unfinished character as U+FFFD).
  ~ConsoleWriter() override;
  ConsoleWriter(const ConsoleWriter&) = delete;
  ConsoleWriter& operator=(const ConsoleWriter&) = delete;

  // A writer for `stream` (stdout or stderr) when it is a console window;
  // null when it is redirected, and on a POSIX system, whose terminals take
  // UTF-8 as it is.
  static std::unique_ptr<ConsoleWriter> ForConsole(std::FILE* stream);

  // True once the console refused text.
  bool failed() const { return failed_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void ShowGathered();

  Show show_;
  Utf16FromUtf8 decoder_;
  std::string gathered_;
  bool failed_ = false;
};

}  // namespace ics307
