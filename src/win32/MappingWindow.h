#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "gui/MappingEntry.h"
#include "gui/MappingOffer.h"

namespace ics307 {

// "Frequenzumsetzung" on Windows: the rule and the mapping in use, the
// fields "Versatz (kHz):" and "Multiplikator:" (Alt+V, Alt+M), and the
// buttons "OK" (Enter), "Prüfen" and "Abbrechen" (Escape). "Prüfen" shows
// the rule and dial range the fields give, or why not, in red; "OK" takes
// them, or explains in red and stays. Window-modal without a nested message
// loop, as the calibration dialog.
class MappingWindow {
 public:
  using Check = std::function<MappingEntry(const std::string& offset, const std::string& multiplier)>;
  using Enter = std::function<std::optional<std::string>(const std::string& offset,
                                                         const std::string& multiplier)>;
  // Told once the dialog has closed; the owner lets go of it later, not
  // within that call.
  using Closed = std::function<void()>;

  MappingWindow(HWND owner, const MappingOffer& offer, UINT dpi, HFONT font, Check check,
                Enter enter, Closed closed);
  ~MappingWindow();
  MappingWindow(const MappingWindow&) = delete;
  MappingWindow& operator=(const MappingWindow&) = delete;

  HWND window() const { return window_; }
  bool PreTranslate(MSG& message);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void Layout();
  void CheckEntry();
  void Take();
  void ShowMessage(const std::string& text, bool refused);
  void Close();
  int Scaled(int pixelsAt96) const;
  int TextHeight(HWND control, int width) const;
  int TextWidth(HWND control) const;
  std::string Text(HWND control) const;

  HWND owner_;
  UINT dpi_;
  HFONT font_;
  Check check_;
  Enter enter_;
  Closed closed_;
  HWND window_ = nullptr;
  HWND intro_ = nullptr;
  HWND offsetLabel_ = nullptr;
  HWND offset_ = nullptr;
  HWND multiplierLabel_ = nullptr;
  HWND multiplier_ = nullptr;
  HWND message_ = nullptr;
  HWND accept_ = nullptr;
  HWND checkButton_ = nullptr;
  HWND cancel_ = nullptr;
  HWND focus_ = nullptr;  // the control that had the focus when the dialog was last left
  bool refused_ = false;  // the message is a refusal, shown in red
  bool done_ = false;     // closed, waiting to be let go of
};

}  // namespace ics307
