#pragma once

#include <iosfwd>
#include <string>

#include "cli/LogWriter.h"
#include "rigctld/EngineRigTarget.h"
#include "chip/DialMapping.h"
#include "chip/TuningMode.h"

namespace ics307 {

// The lines `ics307 serve` writes to stderr: how the port's opening went,
// each frequency programmed or failed, each one that a newer request
// replaced before it was sent, the first of each run of sets that left the
// chip's word unchanged, and whatever else serve says (Line). They
// are written by a LogWriter, so a stderr that nobody reads never holds up
// the server: lines that cannot be written in time are dropped and
// counted. Under a mapping each frequency is told as the dial and its CLK2.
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

  // The mapping and search the sets are worked out with; until then the identity.
  void Map(const DialMapping& mapping, const TuningMode& mode);

  // The target's reports, written to this log; it must outlive the target.
  EngineRigTarget::Reports Reports();

  void Opened(const OpenReport& report);
  void Finished(const TransferReport& report, const SetResult& result, Hz dial);
  void Superseded(Hz request, Hz dial);
  void Unchanged(const TunedRequest& tuned, Hz dial);
  void InternalError(const std::string& what);

 private:
  void Hint(const LineError& error);
  // "7074 kHz"; under a mapping "dial 7074 kHz (CLK2 16074 kHz)".
  std::string Requested(Hz request, Hz dial) const;

  LogWriter writer_;
  DialMapping mapping_;
  TuningMode mode_;
};

}  // namespace ics307
