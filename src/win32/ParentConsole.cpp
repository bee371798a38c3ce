#include "win32/ParentConsole.h"

#include <windows.h>

#include "text/WindowsErrorText.h"

namespace ics307 {
namespace {

bool IsUsable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != FALSE;
}

// The parent's console, attached at the first call; none when the parent has none.
HANDLE ConsoleOutput() {
  static const HANDLE output = [] {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) {
      return INVALID_HANDLE_VALUE;  // ERROR_ACCESS_DENIED: attached already
    }
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  }();
  return output;
}

}  // namespace

bool ParentConsole::Write(Stream stream, const std::string& utf8) {
  const HANDLE own = GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (IsUsable(own) && !IsConsole(own)) {
    DWORD written = 0;
    return WriteFile(own, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) &&
           written == utf8.size();
  }
  const HANDLE console = IsUsable(own) ? own : ConsoleOutput();
  if (!IsUsable(console)) return true;  // no one to tell: not a failure to write
  const std::wstring text = WideFromUtf8(utf8);
  DWORD written = 0;
  return WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

}  // namespace ics307
