/*
 * Builds the German texts of the memory menu, the store and delete dialog, their refusals and the
 * status line's reports. A name the user typed goes through Typed, which shortens it and puts it
 * in German quotation marks. A stored memory's name is only quoted in status texts and shown bare
 * in the menu entry. Frequencies go through the KHzOf overloads.
 */
#include "gui/MemoryTexts.h"

#include "chip/ReadoutText.h"
#include "gui/ShownText.h"
#include "text/Utf8.h"

namespace ics307 {
namespace {

std::string Quoted(const std::string& text) { return "„" + text + "“"; }
std::string KHzOf(Hz hz) { return KHzText(hz) + " kHz"; }
// A Hz value goes through KHzText and can keep digits below the kHz, as in "7038.6 kHz". A KHz
// value is written as its whole count.
std::string KHzOf(KHz khz) { return std::to_string(khz.count()) + " kHz"; }
// A text the user typed, shown safely and not too long.
constexpr std::size_t kMaxShownName = 40;
std::string Typed(const std::string& text) { return Quoted(ShownQuote(text, kMaxShownName)); }

}  // namespace

std::string MemoryMenuText() { return "Speicher"; }
std::string StoreMemoryActionText() { return "Aktuelle Frequenz speichern …"; }
std::string DeleteMemoryActionText() { return "Speicher löschen …"; }

std::string MemoryEntryText(const Memory& memory) {
  // The ", fein" suffix appears only for a memory stored with fine tuning: "wspr – 7038.6 kHz,
  // fein".
  return memory.name + " – " + KHzOf(memory.value) + (memory.fine ? ", fein" : "");
}

std::string StoreMemoryTitleText() { return "Aktuelle Frequenz speichern"; }

std::string StoreMemoryIntroText(Hz request, bool fine) {
  return "Unter welchem Namen soll " + KHzOf(request) + (fine ? " (Feinabstimmung)" : "") +
         " gespeichert werden? Ein vorhandener Name bekommt den neuen Wert.";
}

std::string DeleteMemoryTitleText() { return "Speicher löschen"; }
std::string DeleteMemoryIntroText() { return "Welcher Speicher soll gelöscht werden?"; }
std::string MemoryNameLabelText() { return "Name:"; }
std::string StoreMemoryAcceptText() { return "Speichern"; }
std::string DeleteMemoryAcceptText() { return "Löschen"; }
std::string MemoryCancelText() { return "Abbrechen"; }

std::string BadMemoryNameText(const std::string& name) {
  return Typed(name) +
         " ist kein gültiger Name: 1 bis 32 Zeichen aus ASCII-Buchstaben, Ziffern, „-“, „_“ und „.“, "
         "das erste ein Buchstabe.";
}

std::string MemoriesFullText() {
  return "Es sind schon 200 Speicher belegt; bitte erst einen löschen oder einen vorhandenen Namen nehmen.";
}

std::string NoSuchMemoryText(const std::string& name) {
  return "Es gibt keinen Speicher " + Typed(name) + ".";
}

std::string MemoriesUnreadableText(const std::string& problem) {
  // The problem text is passed through ValidUtf8 before it is put into the message.
  return "Die Speicher in der Einstellungsdatei sind nicht lesbar (" + ValidUtf8(problem) +
         "); sie bleiben unverändert.";
}

std::string MemoryStoredText(const Memory& memory) {
  return "Speicher " + Quoted(memory.name) + ": " + KHzOf(memory.value) + " gespeichert.";
}

std::string MemoryReplacedText(const Memory& memory, const Memory& previous) {
  return "Speicher " + Quoted(memory.name) + ": " + KHzOf(memory.value) + " statt " +
         KHzOf(previous.value) + " gespeichert.";
}

std::string MemoryDeletedText(const Memory& memory) {
  return "Speicher " + Quoted(memory.name) + " (" + KHzOf(memory.value) + ") gelöscht.";
}

std::string MemoryOutsideText(const std::string& who, const Memory& memory, KHz low, KHz high,
                              KHz slider) {
  // An empty `who` (a choice from the menu) gives no prefix, while "f1" gives "f1: Speicher …".
  const std::string prefix = who.empty() ? std::string() : who + ": ";
  // The low end is printed as a bare count and only the high end carries the unit: "Erlaubt sind
  // 2000 bis 30000 kHz".
  return prefix + "Speicher " + Quoted(memory.name) + " mit " + KHzOf(memory.value) +
         " liegt außerhalb des Bereichs. Erlaubt sind " + std::to_string(low.count()) + " bis " +
         KHzOf(high) + "; Schieber bleibt bei " + KHzOf(slider) + ".";
}

std::string PresetNamesNoMemoryText(const std::string& button, const std::string& presetText,
                                    const std::vector<std::string>& closeNames, KHz low, KHz high,
                                    KHz slider) {
  std::string text = button + ": " + Typed(presetText) + " ist keine Zahl und kein Speicher";
  // The close names are joined with ", " and the first gets no separator, so {"ft8", "ft4"} gives
  // "; ähnliche Namen: ft8, ft4". With no close names the clause is left out.
  if (!closeNames.empty()) {
    text += "; ähnliche Namen: ";
    for (std::size_t i = 0; i < closeNames.size(); ++i) text += (i == 0 ? "" : ", ") + closeNames[i];
  }
  return text + ". Erlaubt sind " + std::to_string(low.count()) + " bis " + KHzOf(high) +
         " oder ein Speichername; Schieber bleibt bei " + KHzOf(slider) + ".";
}

}  // namespace ics307
