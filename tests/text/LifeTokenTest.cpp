#include "text/LifeToken.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace ics307 {
namespace {

struct Owner {
  int value = 7;
  LifeToken<Owner> token{this};
};

TEST(LifeToken, AHandleLocksToItsOwnerUntilTheTokenEnds) {
  Owner owner;
  const LifeToken<Owner>::Handle before = owner.token.handle();
  EXPECT_EQ(before.Lock(), &owner);
  EXPECT_FALSE(before.expired());
  const LifeToken<Owner>::Handle copy = before;
  owner.token.End();
  EXPECT_EQ(before.Lock(), nullptr);
  EXPECT_EQ(copy.Lock(), nullptr);
  EXPECT_TRUE(before.expired());
  EXPECT_EQ(owner.token.handle().Lock(), nullptr);  // taken after the end
  owner.token.End();                                 // a second end changes nothing
  EXPECT_EQ(owner.token.handle().Lock(), nullptr);
}

TEST(LifeToken, EndsWithItsOwner) {
  auto owner = std::make_unique<Owner>();
  const LifeToken<Owner>::Handle handle = owner->token.handle();
  EXPECT_EQ(handle.Lock()->value, 7);
  owner.reset();
  EXPECT_EQ(handle.Lock(), nullptr);
  EXPECT_EQ(LifeToken<Owner>::Handle().Lock(), nullptr);  // a handle of nothing
}

// The owner's thread runs what is posted to it, as a window's or a server's
// loop does; a worker takes handles and posts with them while the owner's
// thread ends the token. Work run before the end finds the owner, work run
// after it finds nothing; under ThreadSanitizer no handle taken meanwhile
// races with the end.
TEST(LifeToken, AnotherThreadTakesHandlesWhileTheOwnersThreadEndsIt) {
  constexpr int kRunBeforeTheEnd = 200;
  constexpr int kPostedAfterTheEnd = 200;
  Owner owner;
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<std::function<void()>> queue;
  bool workerDone = false;
  int found = 0;
  int foundNothing = 0;
  const auto post = [&](LifeToken<Owner>::Handle handle) {
    const std::lock_guard lock(mutex);
    queue.push_back([&, handle] {
      if (Owner* o = handle.Lock()) {
        EXPECT_EQ(o->value, 7);
        ++found;
      } else {
        ++foundNothing;
      }
    });
    posted.notify_one();
  };
  std::thread worker([&] {
    for (int afterTheEnd = 0; afterTheEnd < kPostedAfterTheEnd;) {
      const LifeToken<Owner>::Handle handle = owner.token.handle();
      // Asked before posting: a handle seen alive here may still be run
      // before the end, and an end is for good, so one seen expired here is
      // sure to find nothing when it runs.
      const bool endedBeforePosting = handle.expired();
      post(handle);
      if (endedBeforePosting) ++afterTheEnd;
    }
    const std::lock_guard lock(mutex);
    workerDone = true;
    posted.notify_one();
  });
  // The owner's loop: the end comes after a number of runs, whatever the worker did meanwhile.
  int run = 0;
  int foundAtTheEnd = -1;
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex);
      posted.wait(lock, [&] { return !queue.empty() || workerDone; });
      if (queue.empty()) break;
      work = std::move(queue.front());
      queue.pop_front();
    }
    work();
    if (++run == kRunBeforeTheEnd) {
      owner.token.End();
      foundAtTheEnd = found;
    }
  }
  worker.join();
  EXPECT_EQ(foundAtTheEnd, kRunBeforeTheEnd);
  EXPECT_EQ(found, kRunBeforeTheEnd);
  EXPECT_GE(foundNothing, kPostedAfterTheEnd);
}

}  // namespace
}  // namespace ics307
