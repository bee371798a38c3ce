#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string_view>

namespace ics307 {

// Where a LogWriter's thread puts its lines.
class LogSink {
 public:
  virtual ~LogSink() = default;
  // True when a line can be written now without blocking (or when writing
  // would fail at once); false when `wait` passed first.
  virtual bool WaitWritable(std::chrono::milliseconds wait) = 0;
  // Writes one whole line; false when it could not be written.
  virtual bool Write(std::string_view line) = 0;
};

// Standard error when `err` is std::cerr: on Linux its descriptor, waited
// on with poll and never switched to non-blocking (the shell and whatever
// else shares it would see the change); on Windows its handle, written past
// the C runtime's stream (HandleLogSink), whose writes may block the
// writer's thread but never the server nor the program's end; otherwise
// `err` itself.
std::unique_ptr<LogSink> StandardErrorSink(std::ostream& err);

}  // namespace ics307
