#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/Poster.h"

namespace ics307 {

// Brings work to the Qt thread this poster is made on (the window's). The
// work waits in this poster's own queue, under its own lock; the event loop
// is only woken (one bare event per batch), and the woken poster runs what
// has queued up. Work posted once the poster is gone is dropped, and so is
// work still queued when it goes.
//
// The work never travels inside Qt's event queue: Qt's locks are invisible
// to ThreadSanitizer, ours are not, so every hand-over stays checked.
class QtPoster : public Poster {
 public:
  QtPoster();
  ~QtPoster() override;
  QtPoster(const QtPoster&) = delete;
  QtPoster& operator=(const QtPoster&) = delete;

  // From any thread; never waits for the work.
  void Post(std::function<void()> work) override;

  // The state Post shares with the woken side; public for QtPoster.cpp only.
  struct Queue;

 private:
  std::shared_ptr<Queue> queue_;
};

}  // namespace ics307
