#include "cli/ConsoleControlWatch.h"

#include <windows.h>

#include <mutex>
#include <optional>
#include <utility>

#include "cli/ConsoleControl.h"

namespace ics307 {
namespace {

// Windows calls the handler on a thread of its own; the lock keeps the
// watch's function from going while it runs there.
std::mutex gMutex;
std::function<bool(int)> gStopRequested;  // empty while no watch lives

std::optional<ConsoleControl> RequestOf(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT: return ConsoleControl::CtrlC;
    case CTRL_BREAK_EVENT: return ConsoleControl::CtrlBreak;
    case CTRL_CLOSE_EVENT: return ConsoleControl::Close;
    case CTRL_LOGOFF_EVENT: return ConsoleControl::Logoff;
    case CTRL_SHUTDOWN_EVENT: return ConsoleControl::Shutdown;
    default: return std::nullopt;
  }
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  const std::optional<ConsoleControl> request = RequestOf(event);
  if (!request) return FALSE;
  {
    const std::lock_guard lock(gMutex);
    if (!gStopRequested || !gStopRequested(StopSignalFor(*request))) return FALSE;
  }
  // The main thread ends the process (and this thread with it) once its stop
  // is done; returning earlier would let Windows end it in the middle.
  if (EndsWhenHandled(*request)) ::Sleep(kConsoleStopGraceMs);
  return TRUE;
}

}  // namespace

ConsoleControlWatch::ConsoleControlWatch(std::function<bool(int)> stopRequested) {
  {
    const std::lock_guard lock(gMutex);
    gStopRequested = std::move(stopRequested);
  }
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

ConsoleControlWatch::~ConsoleControlWatch() {
  ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  const std::lock_guard lock(gMutex);
  gStopRequested = nullptr;
}

}  // namespace ics307
