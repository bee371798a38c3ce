#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "link/ForwardingPort.h"
#include "link/LineCall.h"

namespace ics307 {

// Keeps every call in order and passes it on to an inner port, if any;
// without one every call works. It can also make a chosen call fail, to
// show how callers handle a port that breaks down part way.
class RecordingPort : public ForwardingPort {
 public:
  using Observer = std::function<void(const LineCall&, const LineStatus&)>;

  explicit RecordingPort(LinePort* inner = nullptr);

  // Makes the k-th call from now (1-based) fail with `fault`; with `sticky`,
  // every later call fails too, as when an adapter is pulled out.
  void FailCall(std::size_t k, LineFault fault, std::string reason, bool sticky = false);
  void ClearFailure();

  // Called after every call with its outcome (the --trace output hangs here).
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  const std::vector<LineCall>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 private:
  LineStatus Pass(const LineCall& call) override;

  std::vector<LineCall> calls_;
  Observer observer_;
  std::size_t failIn_ = 0;  // 0: no failure armed
  bool failSticky_ = false;
  bool failing_ = false;
  LineFault failFault_ = LineFault::Other;
  std::string failReason_;
};

}  // namespace ics307
