#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace ics307 {

// A button of a dialog's bottom row and its width in pixels.
struct RowButton {
  HWND window;
  int width;
};

// Places the buttons side by side, in the order given, so that the last one
// ends at `right`, `gap` pixels apart, all `height` pixels high at `y`.
void PlaceButtonRow(std::initializer_list<RowButton> buttons, int right, int y, int height, int gap);

// Sizes `window` (position kept) so its client area is `width` x `height`
// pixels at `dpi`, its style's frame and caption added.
void FitWindowToClient(HWND window, int width, int height, UINT dpi);

// The pixels `text` takes in `font` on one line, on `control`'s screen.
int TextWidthIn(HWND control, HFONT font, const std::wstring& text);

// The pixels of height `text` takes in `font` wrapped at `width` as a
// static control wraps it, on `control`'s screen.
int WrappedTextHeight(HWND control, HFONT font, const std::wstring& text, int width);

}  // namespace ics307
