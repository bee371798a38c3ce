#pragma once

#include <windows.h>

#include <initializer_list>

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

}  // namespace ics307
