#pragma once

#include <windows.h>

namespace ics307 {

// The object a window of ours belongs to. CreateWindowExW hands it over as
// lpParam; from WM_NCCREATE on it is kept in the window's user data, where
// every later message finds it. Before WM_NCCREATE there is none (nullptr).
template <typename Owner>
Owner* WindowOwner(HWND window, UINT message, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace ics307
