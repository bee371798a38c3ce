#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "link/LineCall.h"

namespace ics307 {

// What a WatchedPort saw: every call in order, the threads that made them,
// and the thread that destroyed the port. It lives apart from the port, so a
// test can still read it after the engine has destroyed the port it owned.
// Its own lock keeps the record sound even if a port were (wrongly) used
// from two threads at once, which is just what a test wants to catch.
class PortWatch {
 public:
  void Record(const LineCall& call);
  void Destroyed();

  std::vector<LineCall> calls() const;
  std::set<std::thread::id> callingThreads() const;
  std::optional<std::thread::id> destroyedOn() const;
  void ClearCalls();

 private:
  mutable std::mutex mutex_;
  std::vector<LineCall> calls_;
  std::set<std::thread::id> threads_;
  std::optional<std::thread::id> destroyedOn_;
};

}  // namespace ics307
