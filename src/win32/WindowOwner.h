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

// The window procedure of a class of ours: each message goes to the owner's
// `handle`, once CreateWindowExW has returned (the owner's window() is set)
// and until the owner lets go of the window (its user data cleared); before
// and after, the system handles it.
template <typename Owner, LRESULT (Owner::*handle)(UINT, WPARAM, LPARAM)>
LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  Owner* owner = WindowOwner<Owner>(window, message, l);
  if (owner == nullptr || owner->window() == nullptr) return DefWindowProcW(window, message, w, l);
  return (owner->*handle)(message, w, l);
}

}  // namespace ics307
