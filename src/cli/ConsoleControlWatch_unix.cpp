#include "cli/ConsoleControlWatch.h"

namespace ics307 {

// A terminal sends signals, which StopSignal and SignalWatch catch.
ConsoleControlWatch::ConsoleControlWatch(std::function<bool(int)>) {}

ConsoleControlWatch::~ConsoleControlWatch() = default;

}  // namespace ics307
