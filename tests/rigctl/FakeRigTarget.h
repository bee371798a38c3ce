#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "rigctl/RigTarget.h"

namespace ics307 {

// A chip behind the protocol for tests: records every request, fails the
// ones it is told to, and either answers at once or holds the outcome until
// the test releases it (as a target on the retune engine does).
class FakeRigTarget : public RigTarget {
 public:
  void SetKHz(int khz, Completion done) override {
    requests.push_back(khz);
    const bool fail = failures > 0;
    if (fail) --failures;
    const SetResult result =
        fail ? SetResult::Failed("RTS on /dev/ttyUSB0 failed: Input/output error")
             : SetResult::Programmed();
    if (deferred) {
      held_.push_back({khz, result, std::move(done)});
      return;
    }
    Finish(khz, result, done);
  }

  int CurrentKHz() const override { return current_; }

  // Reports the oldest held request: with the outcome planned when it came,
  // or with the one given.
  void ReleaseOldest() { Release(held_.front().result); }
  void Release(const SetResult& result) { ReleaseAt(0, result); }
  // Reports the newest held request first, as a transfer that ends before
  // an older request is answered as replaced would.
  void ReleaseNewest(const SetResult& result) { ReleaseAt(held_.size() - 1, result); }
  void ReleaseAll() {
    while (!held_.empty()) ReleaseOldest();
  }
  std::size_t heldCount() const { return held_.size(); }

  std::vector<int> requests;
  int failures = 0;       // how many of the next requests fail
  bool deferred = false;  // hold outcomes until Release

 private:
  struct Held {
    int khz;
    SetResult result;
    Completion done;
  };

  // `result` by value: it may be the held request's own, erased here.
  void ReleaseAt(std::size_t index, SetResult result) {
    Held held = std::move(held_[index]);
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
    Finish(held.khz, result, held.done);
  }

  void Finish(int khz, const SetResult& result, const Completion& done) {
    if (result.outcome == SetResult::Outcome::Programmed) current_ = khz;
    done(result);
  }

  int current_ = 0;
  std::deque<Held> held_;
};

}  // namespace ics307
