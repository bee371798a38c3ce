#pragma once

#include <iosfwd>

#include "cli/LogSink.h"

namespace ics307 {

// A stream as a log sink; writing may block, and the stream is taken to be
// writable at any time.
class StreamLogSink : public LogSink {
 public:
  explicit StreamLogSink(std::ostream& stream) : stream_(stream) {}

  bool WaitWritable(std::chrono::milliseconds) override { return true; }
  bool Write(std::string_view line) override;

 private:
  std::ostream& stream_;
};

}  // namespace ics307
