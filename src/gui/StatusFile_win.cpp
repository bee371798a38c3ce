#include "gui/StatusFile.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "text/WindowsErrorText.h"

namespace ics307 {
namespace {

std::string LastError() { return WindowsErrorText(GetLastError()); }

// A DOS device name ("NUL", "COM1", "CON", also with a folder or an
// extension before it: "C:\\x\\com1.txt") resolves to the device itself, as
// "\\\\.\\COM1"; opening it would open the device, a serial port among them.
bool NamesADevice(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::vector<wchar_t> full(needed + 1, L'\0');
  if (GetFullPathNameW(path.c_str(), needed, full.data(), nullptr) >= needed) return false;
  return std::wcsncmp(full.data(), L"\\\\.\\", 4) == 0;
}

}  // namespace

// What lies at the path is looked at first: only a plain file is opened, and
// it is opened without following a link (FILE_FLAG_OPEN_REPARSE_POINT), so a
// link put there meanwhile is refused rather than written through.
std::optional<std::string> StatusFile::Write(const std::string& text) const {
  const std::wstring path = WideFromUtf8(path_);
  if (path.empty()) return std::string("an empty path names no file");
  if (NamesADevice(path)) return std::string("a device, not a regular file; it is left as it is");
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      return std::string("a link, not a regular file; it is left as it is");
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return std::string("a directory, not a regular file; it is left as it is");
    }
  }
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  std::optional<std::string> why;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK) {
    why = "a device, not a regular file; it is left as it is";
  } else if (GetFileInformationByHandle(file, &info) &&
             (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    why = "not a regular file; it is left as it is";
  } else {
    const std::string bytes = text + '\n';
    DWORD written = 0;
    if (!SetEndOfFile(file) ||
        !WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
      why = LastError();
    }
  }
  if (!CloseHandle(file) && !why) why = LastError();
  return why;
}

}  // namespace ics307
