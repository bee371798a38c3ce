#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chip/DialMapping.h"
#include "chip/Frequency.h"
#include "chip/PresetReader.h"

namespace ics307 {

class UserSettings;

// The stored frequencies (the presets f1 and f2, the last frequency
// programmed, serve's start) are dial values: under a mapping they must lie
// within its dial range, and one outside it is not used.

// Whether a stored dial lies within the mapping's dial range (under the
// identity: 2000..30000 kHz).
bool WithinDialRange(Hz dial, const DialMapping& mapping);
bool WithinDialRange(KHz dial, const DialMapping& mapping);

// A preset's text read as a dial: as ReadPreset reads it (blanks skipped,
// rounded to whole kHz, 16 bits at most), then held to the dial range's
// whole kHz instead of the chip's 2000..30000 kHz. A number outside the dial
// range is OutOfRange with its value in outOfRangeValue. Under the identity
// exactly ReadPreset.
PresetReading ReadPresetDial(std::string_view text, const DialMapping& mapping);

// A stored preset that reads as a number but lies outside a mapping's dial range.
struct PresetOutside {
  int button = 0;    // 1 for f1, 2 for f2
  std::string text;  // as stored
  KHz value;         // as read
};

// The stored presets f1 and f2 that fall outside the mapping's dial range,
// f1 first. A preset that is no number at all, or beyond 16 bits, is not
// among them: no mapping makes it usable.
std::vector<PresetOutside> PresetsOutsideDialRange(const UserSettings& settings,
                                                   const DialMapping& mapping);

// "f1 \"3500\" (3500 kHz) lies outside the dial range 1 to 7000 kHz".
std::string PresetOutsideText(const PresetOutside& preset, const DialMapping& mapping);

}  // namespace ics307
