#include "cli/ConsoleControl.h"

#include <gtest/gtest.h>

#include <csignal>

#include "cli/ExitCode.h"
#include "cli/SignalWatch.h"

namespace ics307 {
namespace {

struct Request {
  const char* name;
  ConsoleControl request;
  int signal;
  int exitCode;  // of `set`, which ends with 128 + the signal
  bool endsWhenHandled;
};

// Ctrl+C is the terminal's SIGINT; everything stronger is SIGTERM. Close,
// logoff and shutdown end the process when the handler returns.
constexpr Request kRequests[] = {
    {"ctrl_c", ConsoleControl::CtrlC, SIGINT, 130, false},
    {"ctrl_break", ConsoleControl::CtrlBreak, SIGTERM, 143, false},
    {"close", ConsoleControl::Close, SIGTERM, 143, true},
    {"logoff", ConsoleControl::Logoff, SIGTERM, 143, true},
    {"shutdown", ConsoleControl::Shutdown, SIGTERM, 143, true},
};

TEST(ConsoleControl, EachRequestStopsAsItsSignalDoesOnLinux) {
  for (const Request& r : kRequests) {
    EXPECT_EQ(StopSignalFor(r.request), r.signal) << r.name;
    EXPECT_EQ(kExitSignalBase + StopSignalFor(r.request), r.exitCode) << r.name;
    EXPECT_EQ(EndsWhenHandled(r.request), r.endsWhenHandled) << r.name;
  }
}

// The stop is reported with the signal's name, the same words as on Linux.
TEST(ConsoleControl, TheStopIsNamedAsOnLinux) {
  EXPECT_STREQ(SignalWatch::NameOf(StopSignalFor(ConsoleControl::CtrlC)), "SIGINT");
  EXPECT_STREQ(SignalWatch::NameOf(StopSignalFor(ConsoleControl::Close)), "SIGTERM");
}

// Windows ends a console program 5000 ms after a close; the handler must
// let go of it before that, with room for the process' own end.
TEST(ConsoleControl, TheHandlerHoldsOnLessThanWindowsWaits) {
  EXPECT_GT(kConsoleStopGraceMs, 1000u);
  EXPECT_LT(kConsoleStopGraceMs, 5000u);
}

}  // namespace
}  // namespace ics307
