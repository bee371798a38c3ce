#include <memory>
#include <ostream>

#include "cli/LogSink.h"
#include "cli/StreamLogSink.h"

namespace ics307 {

// A console on hold (a selection in QuickEdit mode) blocks the writer's
// thread here, but never the server.
std::unique_ptr<LogSink> StandardErrorSink(std::ostream& err) {
  return std::make_unique<StreamLogSink>(err);
}

}  // namespace ics307
