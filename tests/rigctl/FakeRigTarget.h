#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "rigctl/RigTarget.h"
#include "chip/DialMapping.h"
#include "chip/RequestRange.h"

namespace ics307 {

// A chip behind the protocol for tests: records every request, fails the
// ones it is told to, and either answers at once or holds the outcome until
// the test releases it (as a target on the retune engine does). `f` reads
// the newest set taken, whatever became of it.
class FakeRigTarget : public RigTarget {
 public:
  void SetHz(Hz hz, Completion done) override {
    requests.push_back(RoundedToKHz(hz).count());
    requestsHz.push_back(static_cast<int>(hz.count()));
    dials.push_back(hz);
    currentHz_ = hz;
    const bool fail = failures > 0;
    if (fail) --failures;
    const SetResult result =
        fail ? SetResult::Failed("RTS on /dev/ttyUSB0 failed: Input/output error")
             : SetResult::Programmed();
    if (deferred) {
      held_.push_back({result, std::move(done)});
      return;
    }
    done(result);
  }

  Hz CurrentHz() override { return currentHz_; }
  bool fineTuning() override { return fine; }
  DialMapping mapping() override { return dialMapping; }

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

  // As numbers, for comparing with a table's rows.
  std::vector<int> requests;    // the whole kHz the default search is asked for
  std::vector<int> requestsHz;  // the Hz as the sets sent them
  int failures = 0;       // how many of the next requests fail
  bool deferred = false;  // hold outcomes until Release
  bool fine = false;      // fine tuning: which sets the session takes
  std::vector<Hz> dials;  // the Hz as the sets sent them, however large
  DialMapping dialMapping;  // which sets the session takes, and the range it declares

 private:
  struct Held {
    SetResult result;
    Completion done;
  };

  // `result` by value: it may be the held request's own, erased here.
  void ReleaseAt(std::size_t index, SetResult result) {
    Held held = std::move(held_[index]);
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
    held.done(result);
  }

  Hz currentHz_;
  std::deque<Held> held_;
};

}  // namespace ics307
