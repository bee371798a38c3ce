#pragma once

#include <string>

namespace ics307 {

// The system's words for a Win32 error code (GetLastError), as UTF-8,
// without the trailing line break and full stop: "Access is denied".
// Windows only (WindowsErrorText_win.cpp).
std::string WindowsErrorText(unsigned long code);

// UTF-8 and UTF-16 for the Win32 wide calls; invalid input becomes U+FFFD.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

}  // namespace ics307
