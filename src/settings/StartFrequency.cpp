#include "settings/StartFrequency.h"

#include "settings/UserSettings.h"
#include "text/QuotedText.h"
#include "chip/PresetReader.h"
#include "chip/RequestArgument.h"

namespace ics307 {
namespace {

// The text of f1 on the window's first start.
constexpr KHz kFirstPresetKHz{3500};

void PassOver(StartFrequency& start, const std::string& why) {
  start.passedOver = start.passedOver ? *start.passedOver + "; " + why : why;
}

}  // namespace

StartFrequency ChooseStartFrequency(const UserSettings& settings) {
  StartFrequency start;
  if (const auto recorded = settings.programmedText()) {
    const RequestArgument request = ParseFineRequestArgument(*recorded);
    if (request.ok()) {
      start.khz = RoundedToKHz(request.hz());
      start.source = StartFrequency::Source::LastProgrammed;
      start.recorded = *recorded;
      start.recordedFine = settings.programmedFine();
      return start;
    }
    PassOver(start, "the last frequency recorded in " + settings.filePath() +
                        " cannot be used: " + request.message());
  }
  if (const auto preset = settings.presetText(1)) {
    const PresetReading reading = ReadPreset(*preset);
    if (reading.accepted()) {
      start.khz = *reading.request;
      start.source = StartFrequency::Source::Preset;
      start.recorded = *preset;
      return start;
    }
    PassOver(start, "the f1 preset " + QuotedText(*preset) + " in " + settings.filePath() +
                        " is no frequency from 2000 to 30000 kHz");
  }
  start.khz = kFirstPresetKHz;
  start.source = StartFrequency::Source::FirstPreset;
  return start;
}

}  // namespace ics307
