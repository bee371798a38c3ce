#pragma once

#include <string>
#include <string_view>

#include "chip/RequestOrMemory.h"
#include "settings/IniDocument.h"

namespace ics307 {

// The memories in the settings file, in the array layout QSettings gives a
// list (beginWriteArray), which keeps their order and each name's spelling:
//
//   [memories]
//   1\fine=true
//   1\khz=7074.5
//   1\name=ft8
//   2\khz=3573
//   2\name=FT8-80m
//   size=2
//
// `khz` is written with the decimals it needs ("7074", "7074.5"); `fine` is
// written only where set. No group (every file of the versions before)
// holds no memories; an empty list leaves no group.
//
// Memories that cannot be used are one English message naming `path`, the
// key and what is wrong: a size that is no whole number from 0 to 200, an
// entry without name or khz, a name that breaks the rule or repeats one
// before it (ASCII case ignored), a khz that is no positive number of kHz
// with up to three decimals, or one with decimals but without fine.
MemoryReading ReadMemories(const IniDocument& document, std::string_view path);

// Replaces the group with `memories`.
void WriteMemories(IniDocument& document, const MemoryList& memories);

// How a memory's value is written: kHz with the decimals it needs.
std::string MemoryKHzText(Hz value);

}  // namespace ics307
