#include "rigctld/SetTracker.h"

#include <exception>
#include <utility>

#include "engine/Poster.h"

namespace ics307 {

SetTracker::SetTracker(Poster& owner, InternalError internalError)
    : owner_(owner),
      internalError_(std::move(internalError)) {}

SetTracker::~SetTracker() = default;

template <typename Work>
void SetTracker::Guarded(Work&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    if (internalError_) internalError_(e.what());
  } catch (...) {
    if (internalError_) internalError_(nullptr);
  }
  Counted();
}

void SetTracker::Track(const RetuneEngine::Submission& submission, RigTarget::Completion done) {
  pending_.Add(submission.ticket, std::move(done));
  Counted();
  if (submission.replaced == 0) return;
  owner_.Post([self = self_.handle(), replaced = submission.replaced] {
    if (SetTracker* tracker = self.Lock()) tracker->Supersede(replaced);
  });
}

void SetTracker::Supersede(RetuneEngine::Ticket ticket) {
  Guarded([&] { pending_.Supersede(ticket); });
}

void SetTracker::Resolve(RetuneEngine::Ticket ticket, const SetResult& result) {
  Guarded([&] { pending_.Resolve(ticket, result); });
}

void SetTracker::Clear() {
  pending_.Clear();
  Counted();
}

}  // namespace ics307
