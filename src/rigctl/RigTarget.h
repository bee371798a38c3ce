#pragma once

#include <functional>

#include "chip/Frequency.h"
#include "rigctl/SetResult.h"

namespace ics307 {

// What the remote-control protocol drives: the chip behind whatever owns the
// port (the retune engine of `ics307 serve`, or the window's slider). Every
// call comes from the thread that runs the protocol sessions.
class RigTarget {
 public:
  using Completion = std::function<void(const SetResult&)>;

  virtual ~RigTarget() = default;

  // Asks for CLK2 = `hz`, whole Hz as the client sent them, already checked
  // against the range of the search (ReadHertzArgument with fineTuning()).
  // Calls `done` exactly once with the outcome, on the calling thread: either
  // before SetHz returns, or later from that thread's event loop. The session
  // that asked may be gone by then; it guards itself.
  virtual void SetHz(Hz hz, Completion done) = 0;

  // What `f` answers, whole Hz, at once and without waiting for a transfer:
  // the frequency the chip ends on, as the newest set accepted asked for it,
  // whether its transfer waits, runs, is done or failed (the next set
  // retries). Before the first set: the frequency the target starts on.
  virtual Hz CurrentHz() = 0;

  // Fine tuning is on: a set's Hz go to the fine search as they are, else
  // the search takes them rounded to whole kHz. Decides which sets are taken.
  virtual bool fineTuning() = 0;
};

}  // namespace ics307
