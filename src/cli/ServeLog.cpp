#include "cli/ServeLog.h"

#include <ostream>

#include "chiplink/ProgrammingWord.h"
#include "remote/PortText.h"
#include "tuning/ReadoutText.h"

namespace ics307 {
namespace {

constexpr const char* kPrefix = "ics307 serve: ";

// The emulator's port has a name too, but it is no device: it is named
// as the start line names it.
std::string PortText(const std::string& name, bool emulated) {
  return emulated ? "the built-in chip emulator" : QuotedPortName(name);
}

}  // namespace

EngineRigTarget::Reports ServeLog::Reports() {
  EngineRigTarget::Reports reports;
  reports.opened = [this](const OpenReport& r) { Opened(r); };
  reports.finished = [this](const TransferReport& r, const SetResult& s) { Finished(r, s); };
  reports.superseded = [this](int khz) { Superseded(khz); };
  reports.internalError = [this](const std::string& what) { InternalError(what); };
  return reports;
}

void ServeLog::Opened(const OpenReport& report) {
  if (report.thrown) {
    err_ << kPrefix << "the port failed unexpectedly: " << *report.thrown << std::endl;
  } else if (!report.opened.ok()) {
    err_ << kPrefix << "cannot open the port: " << LineErrorText(report.opened.error())
         << "; the next set tries again" << std::endl;
  } else if (!report.timed.ok()) {
    err_ << kPrefix << "cannot start the timing: " << LineErrorText(report.timed.error())
         << std::endl;
  } else {
    err_ << kPrefix << PortText(report.portName, report.chip.has_value()) << " is open"
         << std::endl;
  }
}

void ServeLog::Finished(const TransferReport& report, const SetResult& result) {
  if (result.outcome == SetResult::Outcome::Failed) {
    err_ << kPrefix << report.request << " kHz not programmed: " << result.reason << std::endl;
    return;
  }
  err_ << kPrefix << report.request << " kHz programmed, achieved"
       << AchievedReadoutText(report.setting.OutputKHz) << " kHz, word "
       << HexBytes(MakeProgrammingWord(report.setting)) << " via "
       << PortText(report.portName, report.chip.has_value()) << std::endl;
}

void ServeLog::Superseded(int khz) {
  err_ << kPrefix << khz << " kHz not sent: a newer request took its place" << std::endl;
}

void ServeLog::InternalError(const std::string& what) {
  err_ << kPrefix << "internal error: " << what << std::endl;
}

}  // namespace ics307
