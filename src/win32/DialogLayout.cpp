#include "win32/DialogLayout.h"

namespace ics307 {

void FitWindowToClient(HWND window, int width, int height, UINT dpi) {
  RECT frame{0, 0, width, height};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int TextWidthIn(HWND control, HFONT font, const std::wstring& text) {
  HDC dc = GetDC(control);
  const HGDIOBJ before = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, before);
  ReleaseDC(control, dc);
  return size.cx;
}

int WrappedTextHeight(HWND control, HFONT font, const std::wstring& text, int width) {
  RECT rect{0, 0, width, 0};
  HDC dc = GetDC(control);
  const HGDIOBJ before = SelectObject(dc, font);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
  SelectObject(dc, before);
  ReleaseDC(control, dc);
  return rect.bottom - rect.top;
}

}  // namespace ics307
