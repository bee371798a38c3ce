#include "cli/StopSignal.h"

#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include <csignal>
#include <vector>

#include "cli/ConsoleControlWatch.h"

namespace ics307 {
namespace {

using Answer = ConsoleControlWatch::Answer;

// serve's stop on Windows: each console request reaches the thread that runs
// the server as its signal (Ctrl+C SIGINT, the others SIGTERM), and a close
// keeps the handler holding on until the server has stopped.
TEST(StopSignalOnWindows, ConsoleRequestsReachTheServersThreadAsSignals) {
  asio::io_context io;
  std::vector<int> told;
  {
    const StopSignal stop(io, [&told](int signal) { told.push_back(signal); });
    EXPECT_EQ(ConsoleControlWatch::Deliver(ConsoleControl::CtrlC), Answer::Taken);
    EXPECT_EQ(ConsoleControlWatch::Deliver(ConsoleControl::CtrlBreak), Answer::Taken);
    EXPECT_EQ(ConsoleControlWatch::Deliver(ConsoleControl::Close), Answer::TakenHoldOn);
    EXPECT_TRUE(told.empty());  // posted, not called on the handler's thread
    io.run();
  }
  EXPECT_EQ(told, (std::vector<int>{SIGINT, SIGTERM, SIGTERM}));
  EXPECT_EQ(ConsoleControlWatch::Deliver(ConsoleControl::CtrlC), Answer::LeftToSystem);
}

// A request posted just before the stop watch went finds nothing to call.
TEST(StopSignalOnWindows, ARequestLeftOverAfterTheWatchIsDropped) {
  asio::io_context io;
  int calls = 0;
  {
    const StopSignal stop(io, [&calls](int) { ++calls; });
    EXPECT_EQ(ConsoleControlWatch::Deliver(ConsoleControl::Shutdown), Answer::TakenHoldOn);
  }
  io.run();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace ics307
