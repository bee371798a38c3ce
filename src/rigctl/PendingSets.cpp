#include "rigctl/PendingSets.h"

#include <exception>
#include <utility>
#include <vector>

namespace ics307 {

void PendingSets::Add(Ticket ticket, RigTarget::Completion done) {
  sets_[ticket] = std::move(done);
}

void PendingSets::Supersede(Ticket ticket) {
  const auto it = sets_.find(ticket);
  if (it == sets_.end()) return;
  const RigTarget::Completion done = std::move(it->second);
  sets_.erase(it);
  if (done) done(SetResult::Superseded());
}

void PendingSets::Resolve(Ticket ticket, const SetResult& result) {
  std::vector<RigTarget::Completion> replaced;
  RigTarget::Completion own;
  for (auto it = sets_.begin(); it != sets_.end() && it->first <= ticket;) {
    if (it->first == ticket) {
      own = std::move(it->second);
    } else {
      replaced.push_back(std::move(it->second));
    }
    it = sets_.erase(it);
  }
  // Every client gets its answer even if one answer throws (a closed
  // connection, memory): the first throw goes on to the caller afterwards.
  std::exception_ptr first;
  const auto answer = [&first](const RigTarget::Completion& done, const SetResult& r) {
    if (!done) return;
    try {
      done(r);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  };
  for (const RigTarget::Completion& done : replaced) answer(done, SetResult::Superseded());
  answer(own, result);
  if (first) std::rethrow_exception(first);
}

}  // namespace ics307
