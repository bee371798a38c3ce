#include "cli/TuningOptions.h"

#include <optional>

#include "settings/UserSettings.h"
#include "text/DecimalText.h"
#include "chip/ReferenceArgument.h"

namespace ics307 {
namespace {

std::string SourceText(ReferenceSource source) {
  switch (source) {
    case ReferenceSource::Board: return "the board's crystal";
    case ReferenceSource::Stored: return "stored calibration";
    case ReferenceSource::Given: return "--reference-khz";
  }
  return "?";
}

}  // namespace

constexpr const char* kFine = "fine";
constexpr const char* kReference = "reference-khz";

std::vector<CommandLine::Option> TuningOptions::Options() {
  return {
      {kFine, '\0', "",
       "plan, table, set, sweep, serve, calibrate: search every legal setting of the chip for the closest "
       "CLK2; requests may carry up to three decimals (7074.5), readouts show 1 Hz."},
      {kReference, '\0', "KHZ",
       "plan, table, set, sweep, serve, calibrate: the reference for this run, kHz (5000 to 27000); "
       "overrides a stored calibration."},
  };
}

bool TuningOptions::AnyGiven(const CommandLine& line) {
  return line.isSet(kFine) || line.isSet(kReference);
}

std::variant<TuningOptions::Resolved, std::string> TuningOptions::Resolve(
    const CommandLine& line, const UserSettings& settings) {
  std::optional<double> given;
  if (line.isSet(kReference)) {
    const ReferenceArgument r = ParseReferenceArgument(line.value(kReference));
    if (!r.ok()) return "--reference-khz: " + r.message();
    given = r.khz();
  }
  Resolved resolved;
  resolved.reference = ChooseReference(given, settings);
  if (resolved.reference.storedProblem) {
    return *resolved.reference.storedProblem +
           "; run 'ics307 calibrate --reset' or give --reference-khz";
  }
  resolved.mode.referenceKHz = resolved.reference.referenceKHz;
  resolved.mode.fine = line.isSet(kFine);
  return resolved;
}

std::string DescribeTuning(const TuningOptions::Resolved& resolved) {
  std::string text;
  if (resolved.reference.source != ReferenceSource::Board) {
    text = "reference " + PlainDecimalText(resolved.mode.referenceKHz) + " kHz (" +
           SourceText(resolved.reference.source) + ")";
  }
  if (resolved.mode.fine) text += text.empty() ? "fine tuning" : ", fine tuning";
  return text;
}

}  // namespace ics307
