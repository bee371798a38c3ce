#pragma once

namespace ics307 {

// The requests to stop that a Windows console sends its programs. Each is
// answered as a Linux program answers the signal a terminal or the system
// would send for the same: the stop is as clean, the exit code the same.
enum class ConsoleControl {
  CtrlC,      // like SIGINT from a terminal's Ctrl+C: exit 128 + 2 = 130
  CtrlBreak,  // the stronger key: like SIGTERM, exit 143
  Close,      // the console window closed: like SIGTERM (or SIGHUP) from a closed terminal, exit 143
  Logoff,     // the user logs off: like SIGTERM at the end of a session
  Shutdown,   // the system shuts down: like SIGTERM from the init system
};

// The signal number the request stands for (SIGINT or SIGTERM), so the
// command's own handling and its exit code (128 + signal) apply unchanged.
int StopSignalFor(ConsoleControl request);

// True for the requests after which Windows ends the process as soon as its
// handler returns (close, logoff, shutdown): the handler must hold on until
// the program has finished its clean stop, but no longer than Windows waits.
bool EndsWhenHandled(ConsoleControl request);

// How long a handler may hold on after close, logoff or shutdown, in ms:
// Windows ends a console program about 5000 ms after CTRL_CLOSE_EVENT (at
// logoff and shutdown its own timeouts apply) whatever the handler does;
// the margin leaves time for the process' own end. A transfer of the chip's
// 24 bits lasts a few milliseconds.
inline constexpr unsigned kConsoleStopGraceMs = 4500;

}  // namespace ics307
