/*
 * Checks stored dial values against a DialMapping's dial range. ReadPresetDial rereads a preset as
 * ReadPreset does, but judges the number by the dial range rather than the chip's.
 * PresetsOutsideDialRange runs that over both preset buttons, and PresetOutsideText turns each hit
 * into an English line.
 */
#include "settings/StoredDial.h"

#include <optional>

#include "chip/ReadoutText.h"
#include "settings/UserSettings.h"
#include "text/QuotedText.h"

namespace ics307 {
namespace {

constexpr int kPresetButtons = 2;

}  // namespace

bool WithinDialRange(Hz dial, const DialMapping& mapping) { return mapping.range().Contains(dial); }

bool WithinDialRange(KHz dial, const DialMapping& mapping) {
  return WithinDialRange(dial.hz(), mapping);
}

PresetReading ReadPresetDial(std::string_view text, const DialMapping& mapping) {
  PresetReading reading = ReadPreset(text);
  // Under the identity, the dial range and ReadPreset's own range coincide, so its verdict stands.
  if (mapping.identity()) return reading;
  // A number within 16 bits, whether or not the chip's range holds it.
  std::optional<KHz> value = reading.request;
  // ReadPreset rejects a number beyond the chip's range but still hands it over in
  // outOfRangeValue, and a mapped dial range may hold it.
  if (reading.rejection == PresetRejection::OutOfRange) value = reading.outOfRangeValue;
  if (!value) return reading;
  // A fresh reading, so no rejection from the chip's range carries over into the result.
  PresetReading dial;
  if (WithinDialRange(*value, mapping)) {
    dial.request = *value;
  } else {
    dial.rejection = PresetRejection::OutOfRange;
    dial.outOfRangeValue = *value;
  }
  return dial;
}

std::vector<PresetOutside> PresetsOutsideDialRange(const UserSettings& settings,
                                                   const DialMapping& mapping) {
  std::vector<PresetOutside> outside;
  for (int button = 1; button <= kPresetButtons; ++button) {
    const std::optional<std::string> text = settings.presetText(button);
    if (!text) continue;
    const PresetReading reading = ReadPresetDial(*text, mapping);
    // Presets that are unstored, unreadable or within range are skipped.
    if (reading.rejection != PresetRejection::OutOfRange) continue;
    outside.push_back({button, *text, reading.outOfRangeValue});
  }
  return outside;
}

std::string PresetOutsideText(const PresetOutside& preset, const DialMapping& mapping) {
  // Built by appending: GCC 12 at -O3 warns (-Wrestrict, a false alarm) on a
  // short literal + std::string.
  std::string text = "f";
  text += std::to_string(preset.button);
  text += ' ';
  text += QuotedText(preset.text);
  text += " (";
  text += RequestedReadoutText(preset.value);
  text += " kHz) lies outside the dial range ";
  text += KHzText(mapping.range().lowHz);
  text += " to ";
  text += KHzText(mapping.range().highHz);
  text += " kHz";
  return text;
}

}  // namespace ics307
