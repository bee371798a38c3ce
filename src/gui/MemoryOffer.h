#pragma once

#include <string>
#include <vector>

namespace ics307 {

// What the memory dialog shows when it opens: "Aktuelle Frequenz
// speichern" asks for a name (typed, `names` empty), "Speicher löschen"
// for one of the stored names (`names`, chosen from a list). Its accept
// button hands the name to the panel's EnterMemory; a refusal is shown in
// the dialog, which stays open. Texts are UTF-8 and German.
struct MemoryOffer {
  enum class Kind { Store, Delete };
  Kind kind = Kind::Store;
  std::string title;   // the dialog's title
  std::string intro;   // what is stored, or what the list is
  std::string label;   // the caption of the name's box
  std::string accept;  // "Speichern", "Löschen"
  std::string cancel;  // "Abbrechen"
  std::vector<std::string> names;  // Delete: the memories, in the order stored
};

}  // namespace ics307
