#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "gui/MemoryOffer.h"
#include "win32/ModalDialog.h"

namespace ics307 {

// The memory dialog on Windows: "Aktuelle Frequenz speichern" with a name
// typed, or "Speicher löschen" with a name chosen from a drop-down list of
// the stored ones, and the buttons "Speichern" / "Löschen" (Enter) and
// "Abbrechen" (Escape). A name the panel cannot take is explained in red,
// and the dialog stays. Window-modal in a ModalDialog.
class MemoryWindow {
 public:
  using Enter = std::function<std::optional<std::string>(const std::string& name)>;
  using Closed = ModalDialog::Closed;

  MemoryWindow(HWND owner, const MemoryOffer& offer, UINT dpi, HFONT font, Enter enter, Closed closed);

  // Its window, which the program's message loop hands messages to.
  ModalDialog& frame() { return frame_; }

 private:
  bool Command(int id);
  void AddName(const MemoryOffer& offer);
  void Layout();
  void Accept();

  Enter enter_;
  bool choosing_ = false;  // a list of names, not a typed one
  ModalDialog frame_;
  HWND intro_ = nullptr;
  HWND label_ = nullptr;
  HWND name_ = nullptr;  // EDIT, or COMBOBOX when choosing
  HWND error_ = nullptr;
  HWND accept_ = nullptr;
  HWND cancel_ = nullptr;
};

}  // namespace ics307
