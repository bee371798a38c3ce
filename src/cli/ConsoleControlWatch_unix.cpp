#include "cli/ConsoleControlWatch.h"

namespace ics307 {

// A terminal sends signals, which StopSignal and SignalWatch catch.
void ConsoleControlWatch::Register() {}

void ConsoleControlWatch::Unregister() {}

}  // namespace ics307
