// The poster that brings work to the server's thread: work from other
// threads runs on the thread that runs the io_context, in the order each
// thread posted it, and work posted once the poster is closed is dropped.
#include "rigctld/AsioPoster.h"

#include <gtest/gtest.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <memory>
#include <thread>
#include <vector>

namespace ics307 {
namespace {

TEST(AsioPoster, WorkFromOtherThreadsRunsOnTheLoopsThreadInTheOrderPosted) {
  asio::io_context io;
  AsioPoster poster(io);
  constexpr int kPerThread = 500;
  std::vector<int> seen[2];  // touched on the loop's thread only
  int wrongThread = 0;
  std::thread::id loopThread;
  auto work = asio::make_work_guard(io);
  std::thread loop([&] {
    loopThread = std::this_thread::get_id();
    io.run();
  });
  std::vector<std::thread> posters;
  for (int p = 0; p < 2; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kPerThread; ++i) {
        poster.Post([&, p, i] {
          if (std::this_thread::get_id() != loopThread) ++wrongThread;
          seen[p].push_back(i);
        });
      }
    });
  }
  for (std::thread& t : posters) t.join();
  poster.Post([&] { io.stop(); });
  loop.join();
  EXPECT_EQ(wrongThread, 0);
  for (const std::vector<int>& order : seen) {
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kPerThread));
    for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  }
}

// Dropped means destroyed without running: what the work holds is let go.
TEST(AsioPoster, WorkPostedAfterCloseIsDroppedNotRun) {
  asio::io_context io;
  AsioPoster poster(io);
  int ran = 0;
  poster.Post([&ran] { ++ran; });
  poster.Close();
  auto held = std::make_shared<int>(0);
  poster.Post([&ran, held] { ++ran; });
  EXPECT_EQ(held.use_count(), 1) << "the work was let go at once";
  io.poll();
  EXPECT_EQ(ran, 1) << "work posted before the close still runs";
}

}  // namespace
}  // namespace ics307
