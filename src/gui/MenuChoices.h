#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ics307 {

// The context menu's choices beside calibration, fine tuning and the
// mapping, as the view shows them: the memories, the submenu of serial
// ports and the remote control's on/off. Texts are UTF-8 and final; the view adds nothing to them.
struct MenuChoices {
  struct Entry {
    std::string text;
    bool checked = false;
    bool enabled = true;  // a port the window must never drive (the system console) is shown greyed
  };

  // The memories (with a settings file): the submenu "Speicher" listing
  // them in the order stored (empty: the submenu is shown greyed), and the
  // entries "Aktuelle Frequenz speichern …" and "Speicher löschen …"
  // (greyed while there is nothing to delete). No title: none of them.
  std::string memoryMenu;
  std::vector<Entry> memories;
  std::optional<Entry> storeMemory;
  std::optional<Entry> deleteMemory;

  std::string portMenu;        // the submenu's title, "Serieller Anschluss"
  std::vector<Entry> ports;    // the listed ports, "Emulierter Chip" last; empty: no submenu
  std::optional<Entry> remote; // "Fernsteuerung (127.0.0.1:4532)", checkable; none: no entry
};

}  // namespace ics307
