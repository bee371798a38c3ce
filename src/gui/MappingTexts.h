#pragma once

#include <string>

#include "chip/DialMapping.h"
#include "chip/Frequency.h"

namespace ics307 {

// Every German text of the dial mapping in the window, in one place, as
// UTF-8: the context menu's entry, the dialog "Frequenzumsetzung", the
// slider's end labels and the status line's dial. "Skala" is the radio's
// dial, CLK2 the chip's output.

std::string MappingActionText();  // "Frequenzumsetzung …"
std::string MappingTitleText();   // "Frequenzumsetzung"
std::string MappingOffsetLabelText();
std::string MappingMultiplierLabelText();
std::string MappingCheckText();   // "Prüfen"
std::string MappingAcceptText();  // "OK"
std::string MappingCancelText();  // "Abbrechen"

// "CLK2 = 4 × (Skala − 12 kHz)", "CLK2 = Skala + 9000 kHz", "CLK2 = 9000 kHz − Skala".
std::string MappingFormulaText(const DialMapping& mapping);
std::string MappingFormulaText(const Multiplier& multiplier, const Offset& offset);
// "Skala 512 bis 7512 kHz": the dial range as the slider runs over it.
std::string DialRangeText(const DialMapping& mapping);
// What the dialog says first: the rule and the mapping in use with its dial range.
std::string MappingIntroText(const DialMapping& mapping);
// A mapping checked and found usable: its rule and dial range.
std::string MappingCheckedText(const DialMapping& mapping);

// Refusals, naming the form expected. `hint` is the fraction to write
// instead of a decimal ("1/4" for "0.25"), empty when there is none.
std::string OffsetRefusedText(const std::string& text);
std::string MultiplierRefusedText(const std::string& text, const std::string& hint);
// No whole kHz of dial above 0 gives a CLK2 within 2000..30000 kHz.
std::string MappingEmptyRangeText(const std::string& formula);
// A preset that reads as a number outside the new dial range.
std::string PresetOutsideMappingText(const std::string& button, const std::string& presetText,
                                     KHz value, const DialMapping& mapping);

// The window took a new mapping: stored, and where the slider went: the
// dial it stood on, or the range's nearest end when that dial lies outside.
std::string MappingTakenText(const DialMapping& mapping, KHz dial, bool movedToEnd, KHz before);

// A slider end label: kHz in MHz with the decimals needed and no more
// ("2 MHz", "30 MHz", "0.512 MHz", "7.512 MHz").
std::string MHzLabelText(KHz khz);

// The status line's dial under a mapping: the band's short line and the full
// text. Before anything was asked for, the dial range; after, the dial the
// chip achieves ("Skala 7074.5 kHz").
std::string DialLineText(const std::string& achievedReadout);
// `checkedText`: MappingCheckedText of the mapping, made once, not at every retune.
std::string DialFullText(const std::string& achievedReadout, const std::string& checkedText);
std::string DialRangeLineText(const DialMapping& mapping);
std::string DialRangeFullText(const DialMapping& mapping);

// The settings file holds a mapping that cannot be used: no mapping applies.
std::string UnusableStoredMappingText(const std::string& file);

}  // namespace ics307
