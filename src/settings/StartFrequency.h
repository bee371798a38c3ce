#pragma once

#include <optional>
#include <string>

#include "chip/DialMapping.h"
#include "chip/Frequency.h"

namespace ics307 {

class UserSettings;

// The frequency `ics307 serve` programs when its port is open, so that a
// client's first `f` reads the chip's frequency and never 0 (fldigi closes a
// rig that answers 0): the last frequency this tool programmed on this
// machine, else the window's f1 preset, else the f1 the window starts with.
// All three are dial values: under a mapping, a stored one outside its dial
// range is passed over for the next, and the window's first f1 (3500 kHz)
// outside it gives way to the range's nearest end.
struct StartFrequency {
  enum class Source {
    LastProgrammed,  // recorded after a set, and when serve or the window closed
    Preset,          // the window's stored f1 preset
    FirstPreset,     // f1 as the window shows it on its first start
  };

  KHz khz;  // the dial, within the mapping's dial range (the identity's: 2000..30000 kHz)
  Source source = Source::FirstPreset;
  // What the file holds for it (LastProgrammed: the request as recorded,
  // "7074.5"; Preset: the preset's text).
  std::string recorded;
  bool recordedFine = false;  // LastProgrammed: fine tuning was on
  // A stored value that could not be used and was passed over, told in
  // English with the file, the text and why; empty when none was.
  std::optional<std::string> passedOver;
};

// Whole kHz, as the server rounds a frequency in Hz: halves to the even
// neighbour ("7074.5" gives 7074, "7075.5" gives 7076).
StartFrequency ChooseStartFrequency(const UserSettings& settings,
                                    const DialMapping& mapping = DialMapping());

}  // namespace ics307
