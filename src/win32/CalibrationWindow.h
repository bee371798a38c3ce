#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "gui/CalibrationOffer.h"
#include "win32/ModalDialog.h"

namespace ics307 {

// "Referenz kalibrieren" on Windows: what the chip is set to, the reading a
// frequency counter shows at CLK2 ("Gemessen (kHz):"), and the buttons
// "Kalibrieren" (Enter), "Kalibrierung löschen" and "Abbrechen" (Escape). A
// reading the panel cannot take is explained in red, and the dialog stays.
// Window-modal in a ModalDialog.
class CalibrationWindow {
 public:
  using Enter = std::function<std::optional<std::string>(const std::string& measured)>;
  using Reset = std::function<void()>;
  using Closed = ModalDialog::Closed;

  CalibrationWindow(HWND owner, const CalibrationOffer& offer, UINT dpi, HFONT font, Enter enter,
                    Reset reset, Closed closed);

  // Its window, which the program's message loop hands messages to.
  ModalDialog& frame() { return frame_; }

 private:
  bool Command(int id);
  void Layout();
  void Calibrate();

  Enter enter_;
  Reset reset_;
  ModalDialog frame_;
  HWND intro_ = nullptr;
  HWND label_ = nullptr;
  HWND measured_ = nullptr;
  HWND error_ = nullptr;
  HWND accept_ = nullptr;
  HWND resetButton_ = nullptr;
  HWND cancel_ = nullptr;
};

}  // namespace ics307
