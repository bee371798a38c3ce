#pragma once

#include <windows.h>

namespace ics307 {

// The control of a window that has the focus when the window is left, given
// the focus again when the window is active again: without it the window
// itself would get the focus back, and Tab and the keys would reach no
// control.
class KeptFocus {
 public:
  // The control to get the focus when the window is next active.
  void Keep(HWND control) { focus_ = control; }
  // To be called with WM_ACTIVATE's wParam; the message is then handled.
  void Activate(HWND window, WPARAM w);

 private:
  HWND focus_ = nullptr;
};

}  // namespace ics307
