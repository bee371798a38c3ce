#pragma once

#include <windows.h>

#include <string>

namespace ics307 {

// Sizes `window` (position kept) so its client area is `width` x `height`
// pixels at `dpi`, its style's frame and caption added.
void FitWindowToClient(HWND window, int width, int height, UINT dpi);

// The pixels `text` takes in `font` on one line, on `control`'s screen.
int TextWidthIn(HWND control, HFONT font, const std::wstring& text);

// The pixels of height `text` takes in `font` wrapped at `width` as a
// static control wraps it, on `control`'s screen.
int WrappedTextHeight(HWND control, HFONT font, const std::wstring& text, int width);

}  // namespace ics307
