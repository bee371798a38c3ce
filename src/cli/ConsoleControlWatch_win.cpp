#include "cli/ConsoleControlWatch.h"

#include <windows.h>

#include <optional>

namespace ics307 {
namespace {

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
  switch (ConsoleControlWatch::Deliver(*request)) {
    case ConsoleControlWatch::Answer::LeftToSystem:
      return FALSE;
    case ConsoleControlWatch::Answer::TakenHoldOn:
      // The main thread ends the process (and this thread with it) once its
      // stop is done; returning earlier would let Windows end it midway.
      ::Sleep(kConsoleStopGraceMs);
      return TRUE;
    case ConsoleControlWatch::Answer::Taken:
      break;
  }
  return TRUE;
}

}  // namespace

void ConsoleControlWatch::Register() { ::SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

void ConsoleControlWatch::Unregister() { ::SetConsoleCtrlHandler(OnConsoleControl, FALSE); }

}  // namespace ics307
