#include "cli/ConsoleControl.h"

#include <csignal>

namespace ics307 {

int StopSignalFor(ConsoleControl request) {
  return request == ConsoleControl::CtrlC ? SIGINT : SIGTERM;
}

bool EndsWhenHandled(ConsoleControl request) {
  return request == ConsoleControl::Close || request == ConsoleControl::Logoff ||
         request == ConsoleControl::Shutdown;
}

}  // namespace ics307
