#include "GatedPort.h"

namespace ics307 {

void GatedPort::Arm() {
  const std::lock_guard lock(mutex_);
  armed_ = true;
}

void GatedPort::WaitUntilHeld() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return held_; });
}

// Notifies under the lock: once it is let go, the held call may run on to
// the end of its transfer and the port be destroyed, so nothing of the gate
// may be touched after that.
void GatedPort::Release() {
  const std::lock_guard lock(mutex_);
  armed_ = false;
  changed_.notify_all();
}

void GatedPort::WaitAtGate() {
  std::unique_lock lock(mutex_);
  if (!armed_) return;
  held_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return !armed_; });
  held_ = false;
}

LineStatus GatedPort::Pass(const LineCall& call) {
  WaitAtGate();
  return Forward(call);
}

}  // namespace ics307
