#pragma once

#include "cli/LogSink.h"

namespace ics307 {

// A file descriptor as a log sink (Linux): the writer waits with poll until
// the descriptor takes more, so a pipe nobody reads holds up only the
// writer, and the descriptor stays as it was (blocking). A line of at most
// kMaxLineBytes goes into a pipe whole, without blocking, once poll says the
// pipe can take more; a longer one is cut. A reader that has gone is a
// failed write, never SIGPIPE.
class DescriptorLogSink : public LogSink {
 public:
  static constexpr std::size_t kMaxLineBytes = 4096;  // PIPE_BUF on Linux

  explicit DescriptorLogSink(int fd) : fd_(fd) {}

  bool WaitWritable(std::chrono::milliseconds wait) override;
  bool Write(std::string_view line) override;

 private:
  int fd_;
};

}  // namespace ics307
