#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

#include "rigctld/TransferVerdict.h"
#include "rigctl/PendingSets.h"
#include "rigctl/RigTarget.h"
#include "engine/RetuneEngine.h"
#include "text/LifeToken.h"

namespace ics307 {

class Poster;
struct TransferReport;

// The sets a rig target has handed to a retune engine (the server's own, or
// the window's) and what becomes of them, on the thread that answers the
// clients. A set is answered once its own transfer has ended, judged as the
// client's log shows it, or as superseded once a newer request took its
// place before its transfer began. Everything but size() runs on that
// thread; what an answer throws goes to `internalError`, never further.
class SetTracker {
 public:
  // What an answer threw; nullptr: something that is no std::exception.
  using InternalError = std::function<void(const char* what)>;

  // `owner` brings work to the thread the sets are answered on.
  SetTracker(Poster& owner, InternalError internalError);
  ~SetTracker();
  SetTracker(const SetTracker&) = delete;
  SetTracker& operator=(const SetTracker&) = delete;

  // The engine took a set as `submission` (a ticket other than 0). The set
  // it replaced, if any, is answered as superseded on the next turn of the
  // loop, not inside this call: that answer goes to another client, which
  // may set again at once.
  void Track(const RetuneEngine::Submission& submission, RigTarget::Completion done);
  // What the transfer of `report` means for its client.
  SetResult Judge(const TransferReport& report) { return verdict_.Judge(report); }
  // Answers the set of `ticket` with `result`, and every older one still
  // waiting as superseded.
  void Resolve(RetuneEngine::Ticket ticket, const SetResult& result);
  // Forgets every set without an answer (their clients are gone).
  void Clear();

  // Sets not answered yet; from any thread.
  std::size_t size() const { return size_.load(); }

 private:
  template <typename Work>
  void Guarded(Work&& work);
  void Supersede(RetuneEngine::Ticket ticket);
  void Counted() { size_.store(pending_.size()); }

  Poster& owner_;
  InternalError internalError_;
  PendingSets pending_;
  TransferVerdict verdict_;
  std::atomic<std::size_t> size_{0};
  // Ends with this object: a supersede still on its way finds nothing to answer.
  LifeToken<SetTracker> self_{this};
};

}  // namespace ics307
