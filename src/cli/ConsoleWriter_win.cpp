#include "cli/ConsoleWriter.h"

#include <windows.h>

#include <algorithm>

namespace ics307 {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

// Older consoles refuse a single WriteConsoleW of more than about 64 KB.
constexpr std::size_t kUnitsPerCall = 8192;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// All of `text` to the console in calls it takes; not text/WriteAll, which
// writes bytes to a descriptor: a console takes UTF-16 units through its own call.
bool WriteConsoleText(HANDLE console, std::u16string_view text) {
  while (!text.empty()) {
    std::size_t units = std::min(text.size(), kUnitsPerCall);
    // A pair of surrogates stays in one call.
    if (units < text.size() && units > 1 && IsHighSurrogate(text[units - 1])) --units;
    DWORD written = 0;
    if (!::WriteConsoleW(console, reinterpret_cast<const wchar_t*>(text.data()),
                         static_cast<DWORD>(units), &written, nullptr) ||
        written == 0) {
      return false;
    }
    text.remove_prefix(std::min<std::size_t>(written, units));
  }
  return true;
}

}  // namespace

// GetConsoleMode succeeds only on a console's screen buffer: a file, a pipe
// or the NUL device makes it fail, and their bytes stay UTF-8.
std::unique_ptr<ConsoleWriter> ConsoleWriter::ForConsole(std::FILE* stream) {
  const DWORD which = stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
  const HANDLE console = ::GetStdHandle(which);
  DWORD mode = 0;
  if (console == nullptr || console == INVALID_HANDLE_VALUE || !::GetConsoleMode(console, &mode)) {
    return nullptr;
  }
  return std::make_unique<ConsoleWriter>(
      [console](std::u16string_view text) { return WriteConsoleText(console, text); });
}

}  // namespace ics307
