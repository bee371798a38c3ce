#pragma once

#include <functional>

#include "chip/DialMapping.h"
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

  // Asks for the dial frequency `hz`, whole Hz as the client sent them,
  // already checked against the dial range (ReadDialArgument with
  // fineTuning() and mapping()); under the identity mapping that is CLK2.
  // Calls `done` exactly once with the outcome, on the calling thread: either
  // before SetHz returns, or later from that thread's event loop. The session
  // that asked may be gone by then; it guards itself.
  virtual void SetHz(Hz hz, Completion done) = 0;

  // What `f` answers, the dial in whole Hz, at once and without waiting for a transfer:
  // the frequency the chip ends on, as the newest set accepted asked for it,
  // whether its transfer waits, runs, is done or failed (the next set
  // retries). Before the first set: the frequency the target starts on.
  virtual Hz CurrentHz() = 0;

  // Fine tuning is on: a set's Hz go to the fine search as they are, else
  // the search takes them rounded to whole kHz. Decides which sets are taken.
  virtual bool fineTuning() = 0;

  // How the client's dial frequencies become CLK2: decides which sets are
  // taken and the range \dump_state and \dump_caps declare. A target that
  // never maps keeps the identity, CLK2 = dial.
  virtual DialMapping mapping() { return DialMapping(); }
};

}  // namespace ics307
