/*
 * Each line is written and flushed at once; the result is false once the stream has failed.
 */
#include "cli/StreamLogSink.h"

#include <ostream>

namespace ics307 {

bool StreamLogSink::Write(std::string_view line) {
  stream_.write(line.data(), static_cast<std::streamsize>(line.size()));
  stream_.flush();
  return static_cast<bool>(stream_);
}

}  // namespace ics307
