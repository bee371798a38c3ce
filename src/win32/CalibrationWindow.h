#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "gui/CalibrationOffer.h"

namespace ics307 {

// "Referenz kalibrieren" on Windows: what the chip is set to, the reading a
// frequency counter shows at CLK2 ("Gemessen (kHz):"), and the buttons
// "Kalibrieren" (Enter), "Kalibrierung löschen" and "Abbrechen" (Escape). A
// reading the panel cannot take is explained in red, and the dialog stays.
// Window-modal without a nested message loop: the owner is disabled while
// it is open, and the program's one loop runs both.
class CalibrationWindow {
 public:
  using Enter = std::function<std::optional<std::string>(const std::string& measured)>;
  using Reset = std::function<void()>;
  // Told once the dialog has closed; the owner lets go of it later, not
  // within that call.
  using Closed = std::function<void()>;

  CalibrationWindow(HWND owner, const CalibrationOffer& offer, UINT dpi, HFONT font, Enter enter,
                    Reset reset, Closed closed);
  ~CalibrationWindow();
  CalibrationWindow(const CalibrationWindow&) = delete;
  CalibrationWindow& operator=(const CalibrationWindow&) = delete;

  HWND window() const { return window_; }
  bool PreTranslate(MSG& message);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void Layout();
  void Calibrate();
  void Close();
  int Scaled(int pixelsAt96) const;
  int TextHeight(HWND control, int width) const;

  HWND owner_;
  UINT dpi_;
  HFONT font_;
  Enter enter_;
  Reset reset_;
  Closed closed_;
  HWND window_ = nullptr;
  HWND intro_ = nullptr;
  HWND label_ = nullptr;
  HWND measured_ = nullptr;
  HWND error_ = nullptr;
  HWND accept_ = nullptr;
  HWND resetButton_ = nullptr;
  HWND cancel_ = nullptr;
  HWND focus_ = nullptr;  // the control that had the focus when the dialog was last left
  bool done_ = false;  // closed, waiting to be let go of
};

}  // namespace ics307
