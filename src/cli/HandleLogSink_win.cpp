#include "cli/HandleLogSink.h"

#include <windows.h>

#include <cstdio>

#include "cli/ConsoleWriter.h"

namespace ics307 {

HandleLogSink::HandleLogSink()
    : handle_(::GetStdHandle(STD_ERROR_HANDLE)), console_(ConsoleWriter::ForConsole(stderr)) {}

HandleLogSink::~HandleLogSink() = default;

bool HandleLogSink::Write(std::string_view line) {
  if (console_) {
    console_->sputn(line.data(), static_cast<std::streamsize>(line.size()));
    console_->pubsync();
    return !console_->failed();
  }
  if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return false;
  while (!line.empty()) {
    DWORD written = 0;
    if (!::WriteFile(handle_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    line.remove_prefix(written);
  }
  return true;
}

}  // namespace ics307
