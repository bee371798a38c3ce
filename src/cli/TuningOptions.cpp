/*
 * Lists the four tuning options and turns a read command line plus the settings file into the
 * run's tuning mode and dial mapping, or into a refusal with its exit code. Resolve checks the
 * given reference, then the chosen reference's stored problem, and only then, unless the mapping
 * is ignored, the mapping's parts. DescribeTuning then makes one line that names the reference's
 * source when it is not the board and notes the fine search.
 */
#include "cli/TuningOptions.h"

#include <optional>

#include "cli/ExitCode.h"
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
  // Reached only for a value outside the enum's three cases.
  return "?";
}

}  // namespace

constexpr const char* kFine = "fine";
constexpr const char* kReference = "reference-khz";
constexpr const char* kOffset = "offset-khz";
constexpr const char* kMultiplier = "multiplier";

std::vector<CommandLine::Option> TuningOptions::Options() {
  return {
      {kFine, '\0', "",
       "plan, table, set, sweep, serve, calibrate: search every legal setting of the chip for the closest "
       "CLK2; requests may carry up to three decimals (7074.5), readouts show 1 Hz."},
      {kReference, '\0', "KHZ",
       "plan, table, set, sweep, serve, calibrate: the reference for this run, kHz (5000 to 27000); "
       "overrides a stored calibration."},
      {kOffset, '\0', "KHZ",
       "plan, table, set, sweep, serve, mapping: the dial mapping's offset, CLK2 = multiplier x (dial + "
       "offset), kHz (-30000 to 30000, up to three decimals); overrides the stored one."},
      {kMultiplier, '\0', "M",
       "plan, table, set, sweep, serve, mapping: the dial mapping's multiplier, [-]P or [-]P/Q (P and Q "
       "1 to 1000; negative inverts); overrides the stored one."},
  };
}

bool TuningOptions::AnyGiven(const CommandLine& line) {
  // The mapping options are not counted here; MappingGiven asks about them.
  return line.isSet(kFine) || line.isSet(kReference);
}

bool TuningOptions::MappingGiven(const CommandLine& line) {
  return line.isSet(kOffset) || line.isSet(kMultiplier);
}

MappingOverrides TuningOptions::Overrides(const CommandLine& line) {
  MappingOverrides overrides;
  if (line.isSet(kOffset)) overrides.offsetText = line.value(kOffset);
  if (line.isSet(kMultiplier)) overrides.multiplierText = line.value(kMultiplier);
  return overrides;
}

std::variant<TuningOptions::Resolved, TuningOptions::Refusal> TuningOptions::Resolve(
    const CommandLine& line, const UserSettings& settings, Mapping mapping) {
  std::optional<double> given;
  if (line.isSet(kReference)) {
    const ReferenceArgument r = ParseReferenceArgument(line.value(kReference));
    // A bad value is refused before the settings are looked at.
    if (!r.ok()) return Refusal{kExitBadUsage, "--reference-khz: " + r.message()};
    given = r.khz();
  }
  Resolved resolved;
  resolved.reference = ChooseReference(given, settings);
  // A stored calibration that cannot be used is bad usage, and the message names both ways out:
  // resetting it or giving a reference.
  if (resolved.reference.storedProblem) {
    return Refusal{kExitBadUsage, *resolved.reference.storedProblem +
                                      "; run 'ics307 calibrate --reset' or give --reference-khz"};
  }
  resolved.mode.referenceKHz = resolved.reference.referenceKHz;
  // The mode is complete here, so Mapping::Ignored returns it with the default-made mapping.
  resolved.mode.fine = line.isSet(kFine);
  if (mapping == Mapping::Ignored) return resolved;
  MappingChoice choice = ChooseMapping(Overrides(line), settings);
  // A bad option text is checked first and is bad usage. A bad stored part blames the settings
  // file and ends with kExitPortFailed instead.
  if (choice.givenProblem) return Refusal{kExitBadUsage, *choice.givenProblem};
  if (choice.storedProblem) {
    return Refusal{kExitPortFailed,
                   *choice.storedProblem +
                       "; run 'ics307 mapping --reset', or give --offset-khz and --multiplier"};
  }
  resolved.mapping = choice.mapping;
  return resolved;
}

std::string DescribeTuning(const TuningOptions::Resolved& resolved) {
  std::string text;
  // The board's crystal is the default and goes unnamed, so a default run without --fine gives an
  // empty line.
  if (resolved.reference.source != ReferenceSource::Board) {
    text = "reference " + PlainDecimalText(resolved.mode.referenceKHz) + " kHz (" +
           SourceText(resolved.reference.source) + ")";
  }
  // The comma appears only after a reference part: with --fine alone the line is just "fine
  // tuning".
  if (resolved.mode.fine) text += text.empty() ? "fine tuning" : ", fine tuning";
  return text;
}

}  // namespace ics307
