#include "cli/ServeLog.h"

#include <ostream>
#include <sstream>

#include "chip/ProgrammingWord.h"
#include "rigctld/PortText.h"
#include "serial/SerialPlatform.h"
#include "chip/ReadoutText.h"

namespace ics307 {
namespace {

constexpr const char* kPrefix = "ics307 serve: ";

// The emulator's port has a name too, but it is no device: it is named
// as the start line names it.
std::string PortText(const std::string& name, bool emulated) {
  return emulated ? "the built-in chip emulator" : QuotedPortName(name);
}

}  // namespace

ServeLog::ServeLog(std::ostream& err) : writer_(StandardErrorSink(err), kPrefix) {}

void ServeLog::Line(std::string text) { writer_.Line(std::move(text)); }

EngineRigTarget::Reports ServeLog::Reports() {
  EngineRigTarget::Reports reports;
  reports.opened = [this](const OpenReport& r) { Opened(r); };
  reports.finished = [this](const TransferReport& r, const SetResult& s) { Finished(r, s); };
  reports.superseded = [this](Hz request) { Superseded(request); };
  reports.unchanged = [this](const TunedRequest& tuned) { Unchanged(tuned); };
  reports.internalError = [this](const std::string& what) { InternalError(what); };
  return reports;
}

void ServeLog::Opened(const OpenReport& report) {
  if (report.thrown) {
    Line(kPrefix + ("the port failed unexpectedly: " + *report.thrown));
  } else if (!report.opened.ok()) {
    Line(kPrefix + ("cannot open the port: " + LineErrorText(report.opened.error())) +
         "; the next set tries again");
    Hint(report.opened.error());
  } else if (!report.timed.ok()) {
    Line(kPrefix + ("cannot start the timing: " + LineErrorText(report.timed.error())));
  } else {
    Line(kPrefix + PortText(report.portName, report.chip.has_value()) + " is open");
  }
}

void ServeLog::Finished(const TransferReport& report, const SetResult& result) {
  std::ostringstream line;
  line << kPrefix << KHzText(report.requestHz);
  if (result.outcome == SetResult::Outcome::Failed) {
    line << " kHz not programmed: " << result.reason;
  } else {
    line << " kHz programmed, achieved" << AchievedReadoutText(report.setting.OutputKHz)
         << " kHz, word " << HexBytes(MakeProgrammingWord(report.setting)) << " via "
         << PortText(report.portName, report.chip.has_value());
  }
  Line(line.str());
  if (!report.transfer.ok()) Hint(report.transfer.error());
}

// What likely stands behind a port that could not be opened, on a line
// of its own.
void ServeLog::Hint(const LineError& error) {
  if (error.operation != "OPENCOM") return;
  if (const std::string hint = PortFaultHint(error.fault); !hint.empty()) Line(kPrefix + hint);
}

void ServeLog::Superseded(Hz request) {
  Line(kPrefix + KHzText(request) + " kHz not sent: a newer request took its place");
}

void ServeLog::Unchanged(const TunedRequest& tuned) {
  Line(kPrefix + KHzText(tuned.requestHz) + " kHz unchanged: the chip has its word " +
       HexBytes(MakeProgrammingWord(tuned.setting)) +
       " already or is getting it, nothing sent (repeats of it are not logged)");
}

void ServeLog::InternalError(const std::string& what) {
  Line(kPrefix + ("internal error: " + what));
}

}  // namespace ics307
