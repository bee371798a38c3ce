#include <iostream>
#include <memory>
#include <ostream>

#include "cli/HandleLogSink.h"
#include "cli/LogSink.h"
#include "cli/StreamLogSink.h"

namespace ics307 {

// Standard error through its own handle, past the C runtime's stream: see
// HandleLogSink. Any other stream (a test's) as it is.
std::unique_ptr<LogSink> StandardErrorSink(std::ostream& err) {
  if (&err != &std::cerr) return std::make_unique<StreamLogSink>(err);
  std::cerr.flush();
  return std::make_unique<HandleLogSink>();
}

}  // namespace ics307
