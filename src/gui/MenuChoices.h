#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ics307 {

// The context menu's choices beside calibration and fine tuning, as the
// view shows them: the submenu of serial ports and the remote control's
// on/off. Texts are UTF-8 and final; the view adds nothing to them.
struct MenuChoices {
  struct Entry {
    std::string text;
    bool checked = false;
    bool enabled = true;  // a port the window must never drive (the system console) is shown greyed
  };

  std::string portMenu;        // the submenu's title, "Serieller Anschluss"
  std::vector<Entry> ports;    // the listed ports, "Emulierter Chip" last; empty: no submenu
  std::optional<Entry> remote; // "Fernsteuerung (127.0.0.1:4532)", checkable; none: no entry
};

}  // namespace ics307
