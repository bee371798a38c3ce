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

void ServeLog::Map(const DialMapping& mapping, const TuningMode& mode) {
  mapping_ = mapping;
  mode_ = mode;
}

std::string ServeLog::Requested(Hz request, Hz dial) const {
  if (mapping_.identity()) return KHzText(request) + " kHz";
  return "dial " + KHzText(dial) + " kHz (CLK2 " + KHzText(request) + " kHz)";
}

EngineRigTarget::Reports ServeLog::Reports() {
  EngineRigTarget::Reports reports;
  reports.opened = [this](const OpenReport& r) { Opened(r); };
  reports.finished = [this](const TransferReport& r, const SetResult& s, Hz dial) {
    Finished(r, s, dial);
  };
  reports.superseded = [this](Hz request, Hz dial) { Superseded(request, dial); };
  reports.unchanged = [this](const TunedRequest& tuned, Hz dial) { Unchanged(tuned, dial); };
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

void ServeLog::Finished(const TransferReport& report, const SetResult& result, Hz dial) {
  std::ostringstream line;
  line << kPrefix << Requested(report.requestHz, dial);
  if (result.outcome == SetResult::Outcome::Failed) {
    line << " not programmed: " << result.reason;
  } else {
    line << " programmed, achieved";
    if (!mapping_.identity()) {
      line << " dial" << mapping_.AchievedDialReadout(report.setting, mode_) << " kHz (CLK2"
           << AchievedReadoutText(report.setting.OutputKHz) << " kHz)";
    } else {
      line << AchievedReadoutText(report.setting.OutputKHz) << " kHz";
    }
    line << ", word " << HexBytes(MakeProgrammingWord(report.setting)) << " via "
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

void ServeLog::Superseded(Hz request, Hz dial) {
  Line(kPrefix + Requested(request, dial) + " not sent: a newer request took its place");
}

void ServeLog::Unchanged(const TunedRequest& tuned, Hz dial) {
  Line(kPrefix + Requested(tuned.requestHz, dial) + " unchanged: the chip has its word " +
       HexBytes(MakeProgrammingWord(tuned.setting)) +
       " already or is getting it, nothing sent (repeats of it are not logged)");
}

void ServeLog::InternalError(const std::string& what) {
  Line(kPrefix + ("internal error: " + what));
}

}  // namespace ics307
