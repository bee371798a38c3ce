#include "cli/TuningOptions.h"

#include <QCommandLineParser>

#include <optional>

#include "settings/UserSettings.h"
#include "text/DecimalText.h"
#include "tuning/ReferenceArgument.h"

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

TuningOptions::TuningOptions(QCommandLineParser& parser)
    : fine_(QStringLiteral("fine"),
            QStringLiteral("plan, table, set, serve, calibrate: search every legal setting of "
                           "the chip for the closest CLK2; requests may carry up to three "
                           "decimals (7074.5), readouts show 1 Hz.")),
      reference_(QStringLiteral("reference-khz"),
                 QStringLiteral("plan, table, set, serve, calibrate: the reference for this "
                                "run, kHz (5000 to 27000); overrides a stored calibration."),
                 QStringLiteral("KHZ")) {
  parser.addOption(fine_);
  parser.addOption(reference_);
}

bool TuningOptions::anyGiven(const QCommandLineParser& parser) const {
  return parser.isSet(fine_) || parser.isSet(reference_);
}

std::variant<TuningOptions::Resolved, std::string> TuningOptions::Resolve(
    const QCommandLineParser& parser, const UserSettings& settings) const {
  std::optional<double> given;
  if (parser.isSet(reference_)) {
    const ReferenceArgument r = ParseReferenceArgument(parser.value(reference_).toLatin1().toStdString());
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
  resolved.mode.fine = parser.isSet(fine_);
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
