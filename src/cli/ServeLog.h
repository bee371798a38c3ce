#pragma once

#include <iosfwd>
#include <string>

#include "cli/LogWriter.h"
#include "rigctld/EngineRigTarget.h"

namespace ics307 {

// The lines `ics307 serve` writes to stderr: how the port's opening went,
// each frequency programmed or failed, each one that a newer request
// replaced before it was sent, the first of each run of sets that left the
// chip's word unchanged, and whatever else serve says (Line). They
// are written by a LogWriter, so a stderr that nobody reads never holds up
// the server: lines that cannot be written in time are dropped and
// counted.
class ServeLog {
 public:
  explicit ServeLog(std::ostream& err);
  ServeLog(const ServeLog&) = delete;
  ServeLog& operator=(const ServeLog&) = delete;

  // One line, without its line end; never blocks.
  void Line(std::string text);
  // Writes what waits (see LogWriter::Close); later lines are dropped.
  void Close() { writer_.Close(); }
  // The same, giving up on a stderr that takes nothing at `deadline`.
  void CloseBy(LogWriter::Clock::time_point deadline) { writer_.CloseBy(deadline); }

  // The target's reports, written to this log; it must outlive the target.
  EngineRigTarget::Reports Reports();

  void Opened(const OpenReport& report);
  void Finished(const TransferReport& report, const SetResult& result);
  void Superseded(Hz request);
  void Unchanged(const TunedRequest& tuned);
  void InternalError(const std::string& what);

 private:
  void Hint(const LineError& error);

  LogWriter writer_;
};

}  // namespace ics307
