#pragma once

#include <string>
#include <vector>

#include "chip/Frequency.h"
#include "chip/Memory.h"

namespace ics307 {

// Every German text of the window's memories: the context menu's entries,
// the dialog, its refusals and what the status line says of them.
std::string MemoryMenuText();         // "Speicher"
std::string StoreMemoryActionText();  // "Aktuelle Frequenz speichern …"
std::string DeleteMemoryActionText(); // "Speicher löschen …"
// A memory in the submenu: "ft8 – 7074 kHz", "wspr – 7038.6 kHz, fein".
std::string MemoryEntryText(const Memory& memory);

std::string StoreMemoryTitleText();    // "Aktuelle Frequenz speichern"
std::string StoreMemoryIntroText(Hz request, bool fine);
std::string DeleteMemoryTitleText();   // "Speicher löschen"
std::string DeleteMemoryIntroText();
std::string MemoryNameLabelText();     // "Name:"
std::string StoreMemoryAcceptText();   // "Speichern"
std::string DeleteMemoryAcceptText();  // "Löschen"
std::string MemoryCancelText();        // "Abbrechen"

// The dialog's refusals.
std::string BadMemoryNameText(const std::string& name);
std::string MemoriesFullText();
std::string NoSuchMemoryText(const std::string& name);
std::string MemoriesUnreadableText(const std::string& problem);

// What the status line says once it is done.
std::string MemoryStoredText(const Memory& memory);
std::string MemoryReplacedText(const Memory& memory, const Memory& previous);
std::string MemoryDeletedText(const Memory& memory);

// A memory chosen (from the menu or a preset box) that lies outside the dial
// range; `who` is "f1", "f2" or empty for the menu.
std::string MemoryOutsideText(const std::string& who, const Memory& memory, KHz low, KHz high,
                              KHz slider);
// A preset box's text that starts with a letter but names no memory, with
// up to three close names, and what is allowed (`low`..`high`: the dial range).
std::string PresetNamesNoMemoryText(const std::string& button, const std::string& presetText,
                                    const std::vector<std::string>& closeNames, KHz low, KHz high,
                                    KHz slider);

}  // namespace ics307
