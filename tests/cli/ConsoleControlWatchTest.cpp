#include "cli/ConsoleControlWatch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "cli/ExitCode.h"
#include "cli/SignalWatch.h"

namespace ics307 {
namespace {

using Answer = ConsoleControlWatch::Answer;

struct Row {
  const char* name;
  ConsoleControl request;
  Answer answer;
  int setExitCode;
};

// What `set` makes of each request: the signal it notes, the exit code it
// ends with, and whether the handler must hold on until it has.
constexpr Row kRows[] = {
    {"ctrl_c", ConsoleControl::CtrlC, Answer::Taken, 130},
    {"ctrl_break", ConsoleControl::CtrlBreak, Answer::Taken, 143},
    {"close", ConsoleControl::Close, Answer::TakenHoldOn, 143},
    {"logoff", ConsoleControl::Logoff, Answer::TakenHoldOn, 143},
    {"shutdown", ConsoleControl::Shutdown, Answer::TakenHoldOn, 143},
};

TEST(ConsoleControlWatch, SetNotesEachRequestAsItsSignal) {
  for (const Row& row : kRows) {
    const SignalWatch watch;
    EXPECT_EQ(SignalWatch::Caught(), 0) << row.name;
    EXPECT_EQ(ConsoleControlWatch::Deliver(row.request), row.answer) << row.name;
    EXPECT_EQ(kExitSignalBase + SignalWatch::Caught(), row.setExitCode) << row.name;
  }
}

// The first request is the program's; a second one, while the stop may be
// hanging, is left to the system, which ends the program at once (as a
// second signal does on Linux). The first stays the one reported.
TEST(ConsoleControlWatch, ASecondRequestIsLeftToTheSystem) {
  const SignalWatch watch;
  EXPECT_EQ(ConsoleControlWatch::Deliver(ConsoleControl::CtrlC), Answer::Taken);
  EXPECT_EQ(ConsoleControlWatch::Deliver(ConsoleControl::CtrlBreak), Answer::LeftToSystem);
  EXPECT_EQ(ConsoleControlWatch::Deliver(ConsoleControl::Close), Answer::LeftToSystem);
  EXPECT_EQ(SignalWatch::Caught(), SIGINT);
}

// Before a command watches (plan, table) and after, the system's default
// applies: nothing is running that needs a clean stop.
TEST(ConsoleControlWatch, WithoutAWatchEveryRequestIsLeftToTheSystem) {
  for (const Row& row : kRows) {
    EXPECT_EQ(ConsoleControlWatch::Deliver(row.request), Answer::LeftToSystem) << row.name;
  }
  { const SignalWatch watch; }
  EXPECT_EQ(ConsoleControlWatch::Deliver(ConsoleControl::CtrlC), Answer::LeftToSystem);
}

// Every request reaches a watch that takes them all (serve's), each as its
// signal, in order.
TEST(ConsoleControlWatch, AWatchThatTakesEveryRequestGetsEachSignal) {
  std::vector<int> told;
  const ConsoleControlWatch watch([&told](int signal) {
    told.push_back(signal);
    return true;
  });
  for (const Row& row : kRows) EXPECT_EQ(ConsoleControlWatch::Deliver(row.request), row.answer) << row.name;
  EXPECT_EQ(told, (std::vector<int>{SIGINT, SIGTERM, SIGTERM, SIGTERM, SIGTERM}));
}

}  // namespace
}  // namespace ics307
