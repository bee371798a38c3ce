#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "gui/MappingEntry.h"
#include "gui/MappingOffer.h"
#include "win32/ModalDialog.h"

namespace ics307 {

// "Frequenzumsetzung" on Windows: the rule and the mapping in use, the
// fields "Versatz (kHz):" and "Multiplikator:" (Alt+V, Alt+M), and the
// buttons "OK" (Enter), "Prüfen" and "Abbrechen" (Escape). "Prüfen" shows
// the rule and dial range the fields give, or why not, in red; "OK" takes
// them, or explains in red and stays. Window-modal in a ModalDialog.
class MappingWindow {
 public:
  using Check = std::function<MappingEntry(const std::string& offset, const std::string& multiplier)>;
  using Enter = std::function<std::optional<std::string>(const std::string& offset,
                                                         const std::string& multiplier)>;
  using Closed = ModalDialog::Closed;

  MappingWindow(HWND owner, const MappingOffer& offer, UINT dpi, HFONT font, Check check,
                Enter enter, Closed closed);

  // Its window, which the program's message loop hands messages to.
  ModalDialog& frame() { return frame_; }

 private:
  bool Command(int id);
  void Layout();
  void CheckEntry();
  void Take();
  void ShowMessage(const std::string& text, bool refused);

  Check check_;
  Enter enter_;
  ModalDialog frame_;
  HWND intro_ = nullptr;
  HWND offsetLabel_ = nullptr;
  HWND offset_ = nullptr;
  HWND multiplierLabel_ = nullptr;
  HWND multiplier_ = nullptr;
  HWND message_ = nullptr;
  HWND accept_ = nullptr;
  HWND checkButton_ = nullptr;
  HWND cancel_ = nullptr;
};

}  // namespace ics307
