#pragma once

#include <functional>

#include "rigctl/SetResult.h"

namespace ics307 {

// What the remote-control protocol drives: the chip behind whatever owns the
// port (the retune engine of `ics307 serve`, or the window's slider). Every
// call comes from the thread that runs the protocol sessions.
class RigTarget {
 public:
  using Completion = std::function<void(const SetResult&)>;

  virtual ~RigTarget() = default;

  // Asks for CLK2 = `khz`, already checked to lie in kMinRequestKHz..kMaxRequestKHz.
  // Calls `done` exactly once with the outcome, on the calling thread: either
  // before SetKHz returns, or later from that thread's event loop. The session
  // that asked may be gone by then; it guards itself.
  virtual void SetKHz(int khz, Completion done) = 0;

  // What `f` answers, kHz, at once and without waiting for a transfer. For
  // the server on its own: the request whose word the chip latched last, and
  // before the first the frequency it starts on. In the window: the slider's
  // value, which the chip follows as soon as its transfer has run.
  virtual int CurrentKHz() const = 0;
};

}  // namespace ics307
