#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "link/ForwardingPort.h"

namespace ics307 {

// Passes every call on to an inner port, but once armed it holds the next
// call until released: a test can stop a transfer at its first line
// operation and do things meanwhile, with no reliance on timing.
class GatedPort : public ForwardingPort {
 public:
  explicit GatedPort(std::unique_ptr<LinePort> inner) : ForwardingPort(*inner), owned_(std::move(inner)) {}
  explicit GatedPort(LinePort& inner) : ForwardingPort(inner) {}

  // Releases the gate when it goes, so that a test that stops early leaves
  // no transfer held and no shutdown waiting for it. It must go before the
  // gate does.
  class ReleaseAtExit {
   public:
    explicit ReleaseAtExit(GatedPort& gate) : gate_(gate) {}
    ~ReleaseAtExit() { gate_.Release(); }
    ReleaseAtExit(const ReleaseAtExit&) = delete;
    ReleaseAtExit& operator=(const ReleaseAtExit&) = delete;

   private:
    GatedPort& gate_;
  };

  void Arm();            // the next call waits at the gate
  void WaitUntilHeld();  // returns once a call waits there
  void Release();        // lets it and every later call through

 private:
  LineStatus Pass(const LineCall& call) override;
  void WaitAtGate();

  std::unique_ptr<LinePort> owned_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool held_ = false;
};

}  // namespace ics307
