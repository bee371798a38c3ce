#include "cli/CalibrateCommand.h"

#include <cmath>
#include <optional>
#include <ostream>

#include "chip/ProgrammingWord.h"
#include "cli/ExitCode.h"
#include "cli/PlanRow.h"
#include "settings/UserSettings.h"
#include "text/DecimalText.h"
#include "text/QuotedText.h"
#include "chip/Calibration.h"
#include "chip/ReferenceArgument.h"
#include "chip/RequestArgument.h"

namespace ics307 {
namespace {

int Refused(std::ostream& err, const std::string& message) {
  err << "ics307: calibrate: " << message << "; nothing was stored\n";
  return kExitBadUsage;
}

std::string InKHz(double value) { return PlainDecimalText(value) + " kHz"; }

std::string NotPositiveText(const std::string& measuredText) {
  return "MEASURED_KHZ " + QuotedText(measuredText) +
         " must lie above 0 kHz: it is the counter's reading of CLK2";
}

// Why MEASURED_KHZ is no frequency at all; nothing when it is one.
std::optional<std::string> MeasuredProblem(const std::string& text, const std::optional<double>& measured) {
  if (measured) return std::nullopt;
  // A minus sign before a plain number: a measurement below zero.
  if (!text.empty() && text[0] == '-' && IsPlainDecimal(text.substr(1))) return NotPositiveText(text);
  if (IsPlainDecimal(text)) {
    return "MEASURED_KHZ " + QuotedText(text) + " is too large for any frequency (beyond a double)";
  }
  return "MEASURED_KHZ " + QuotedText(text) + " is not a plain decimal number of kHz (7000.21)";
}

// Why a calibration cannot be stored, with what the user can do about it.
std::string RefusalText(const Calibration& c, const std::string& measuredText) {
  switch (c.outcome) {
    case Calibration::Outcome::MeasuredNotPositive:
      return NotPositiveText(measuredText);
    case Calibration::Outcome::VcoOutOfRange:
      return c.set.requestedReadout + " kHz runs the VCO at " + InKHz(c.set.setting.VcoKHz) +
             ", outside the chip's 55..400 MHz, where it may not lock; set 2750 kHz or more and "
             "measure again";
    case Calibration::Outcome::ReferenceOutOfRange:
      if (!std::isfinite(c.referenceKHz)) {
        return "MEASURED_KHZ " + QuotedText(measuredText) +
               " makes the reference infinite, far outside the chip's reference input range " +
               ReferenceRangeText() + "; check SET_KHZ and MEASURED_KHZ";
      }
      return "the result " + InKHz(c.referenceKHz) +
             " lies outside the chip's reference input range " + ReferenceRangeText() +
             "; check SET_KHZ and MEASURED_KHZ";
    case Calibration::Outcome::Calibrated: break;
  }
  return "no reason";
}

}  // namespace

int CalibrateCommand::RefuseArgument(std::ostream& err, const std::string& text, bool measured) {
  if (measured) return Refused(err, *MeasuredProblem(text, std::nullopt));
  return Refused(err, "SET_KHZ: " + ParseRequestArgument(text).message());
}

int CalibrateCommand::Run(std::ostream& out, std::ostream& err) const {
  return options_.reset ? Reset(out, err) : Calibrate(out, err);
}

int CalibrateCommand::Reset(std::ostream& out, std::ostream& err) const {
  if (const auto failure = settings_.ForgetReference()) {
    err << "ics307: calibrate --reset: " << failure->Message() << '\n';
    return kExitPortFailed;
  }
  out << "calibration removed from " << settings_.filePath() << "; the reference is the board's "
      << InKHz(chip::kReferenceKHz) << " again\n";
  return kExitDone;
}

int CalibrateCommand::Calibrate(std::ostream& out, std::ostream& err) const {
  const TuningMode& mode = options_.tuning.mode;
  const RequestArgument set = ParseRequestArgument(options_.setText, mode.fine);
  if (!set.ok()) return Refused(err, "SET_KHZ: " + set.message());
  const std::optional<double> measured = ReadPlainDecimal(options_.measuredText);
  if (const auto problem = MeasuredProblem(options_.measuredText, measured)) return Refused(err, *problem);
  const Calibration c = Calibration::FromMeasurement(set.hz(), *measured, mode);
  if (!c.ok()) return Refused(err, RefusalText(c, options_.measuredText));

  if (const auto failure = settings_.StoreReference(c.referenceKHz)) {
    err << "ics307: calibrate: " << failure->Message() << '\n';
    return kExitPortFailed;
  }
  const PlanRow row(c.set);
  out << "set:       " << c.set.requestedReadout << " kHz gives " << HexBytes(row.bytes())
      << " (" << (mode.fine ? "fine" : "default") << " search), CLK2 " << InKHz(c.setClk2KHz)
      << " on the reference " << InKHz(mode.referenceKHz) << '\n';
  out << "measured:  " << InKHz(*measured) << '\n';
  out << "reference: " << ShortestDecimalText(c.referenceKHz) << " kHz, stored in "
      << settings_.filePath() << " for every later run\n";
  return kExitDone;
}

}  // namespace ics307
