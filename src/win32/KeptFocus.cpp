#include "win32/KeptFocus.h"

namespace ics307 {

void KeptFocus::Activate(HWND window, WPARAM w) {
  if (LOWORD(w) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    if (focus != nullptr && IsChild(window, focus)) focus_ = focus;
  } else if (focus_ != nullptr) {
    SetFocus(focus_);
  }
}

}  // namespace ics307
