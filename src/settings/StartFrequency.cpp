#include "settings/StartFrequency.h"

#include <algorithm>

#include "settings/StoredDial.h"
#include "settings/UserSettings.h"
#include "text/QuotedText.h"
#include "chip/DialArgument.h"
#include "chip/ReadoutText.h"

namespace ics307 {
namespace {

// The text of f1 on the window's first start.
constexpr KHz kFirstPresetKHz{3500};

void PassOver(StartFrequency& start, const std::string& why) {
  start.passedOver = start.passedOver ? *start.passedOver + "; " + why : why;
}

std::string RangeText(const DialMapping& mapping) {
  return RequestedReadoutText(mapping.range().lowKHz) + " to " +
         RequestedReadoutText(mapping.range().highKHz) + " kHz";
}

}  // namespace

StartFrequency ChooseStartFrequency(const UserSettings& settings, const DialMapping& mapping) {
  StartFrequency start;
  if (const auto recorded = settings.programmedText()) {
    // Recorded with the decimals it needs, whichever search programmed it.
    const RequestArgument dial = ParseDialArgument(*recorded, true, mapping);
    // Its nearest whole kHz may lie just outside a range that ends between
    // two kHz; the whole kHz are what the server starts on.
    if (dial.ok() && WithinDialRange(RoundedToKHz(dial.hz()), mapping)) {
      start.khz = RoundedToKHz(dial.hz());
      start.source = StartFrequency::Source::LastProgrammed;
      start.recorded = *recorded;
      start.recordedFine = settings.programmedFine();
      return start;
    }
    PassOver(start, "the last frequency recorded in " + settings.filePath() +
                        " cannot be used: " +
                        (dial.ok() ? QuotedText(*recorded) + " kHz rounds to a whole kHz outside the dial range " +
                                         RangeText(mapping)
                                   : dial.message()));
  }
  if (const auto preset = settings.presetText(1)) {
    const PresetReading reading = ReadPresetDial(*preset, mapping);
    if (reading.accepted()) {
      start.khz = *reading.request;
      start.source = StartFrequency::Source::Preset;
      start.recorded = *preset;
      return start;
    }
    PassOver(start, "the f1 preset " + QuotedText(*preset) + " in " + settings.filePath() +
                        " is no frequency from " + RangeText(mapping));
  }
  // Held to the dial range: under a mapping the window's first f1 may lie outside it.
  start.khz = std::clamp(kFirstPresetKHz, mapping.range().lowKHz, mapping.range().highKHz);
  start.source = StartFrequency::Source::FirstPreset;
  return start;
}

}  // namespace ics307
