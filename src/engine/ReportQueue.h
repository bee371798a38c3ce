#pragma once

#include <mutex>
#include <utility>
#include <vector>

namespace ics307 {

// The retune engine's reports on their way from its worker to the thread
// that shows or answers them. The worker puts them in under a lock of the
// standard library and wakes the other thread with one call; the reports
// themselves never travel inside Qt's event queue, whose locks a race
// detector cannot see.
template <typename Report>
class ReportQueue {
 public:
  // True when the queue was empty: only then does the other thread need waking.
  bool Put(Report report) {
    const std::lock_guard lock(mutex_);
    const bool wasEmpty = reports_.empty();
    reports_.push_back(std::move(report));
    return wasEmpty;
  }

  std::vector<Report> TakeAll() {
    const std::lock_guard lock(mutex_);
    return std::exchange(reports_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<Report> reports_;
};

}  // namespace ics307
