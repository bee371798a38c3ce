#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "gui/MemoryOffer.h"

namespace ics307 {

// The memory dialog on Windows: "Aktuelle Frequenz speichern" with a name
// typed, or "Speicher löschen" with a name chosen from a drop-down list of
// the stored ones, and the buttons "Speichern" / "Löschen" (Enter) and
// "Abbrechen" (Escape). A name the panel cannot take is explained in red,
// and the dialog stays. Window-modal without a nested message loop: the
// owner is disabled while it is open, and the program's one loop runs both.
class MemoryWindow {
 public:
  using Enter = std::function<std::optional<std::string>(const std::string& name)>;
  // Told once the dialog has closed; the owner lets go of it later, not
  // within that call.
  using Closed = std::function<void()>;

  MemoryWindow(HWND owner, const MemoryOffer& offer, UINT dpi, HFONT font, Enter enter, Closed closed);
  ~MemoryWindow();
  MemoryWindow(const MemoryWindow&) = delete;
  MemoryWindow& operator=(const MemoryWindow&) = delete;

  HWND window() const { return window_; }
  bool PreTranslate(MSG& message);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void Layout();
  void Accept();
  void Close();
  int Scaled(int pixelsAt96) const;
  int TextHeight(HWND control, int width) const;

  HWND owner_;
  UINT dpi_;
  HFONT font_;
  Enter enter_;
  Closed closed_;
  bool choosing_ = false;  // a list of names, not a typed one
  HWND window_ = nullptr;
  HWND intro_ = nullptr;
  HWND label_ = nullptr;
  HWND name_ = nullptr;  // EDIT, or COMBOBOX when choosing
  HWND error_ = nullptr;
  HWND accept_ = nullptr;
  HWND cancel_ = nullptr;
  HWND focus_ = nullptr;  // the control that had the focus when the dialog was last left
  bool done_ = false;  // closed, waiting to be let go of
};

}  // namespace ics307
