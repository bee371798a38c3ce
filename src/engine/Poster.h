#pragma once

#include <functional>

namespace ics307 {

// Runs work on the thread that owns an object: the window's event loop, the
// server's io_context, or the Win32 message loop. Reports come from worker
// threads (the retune engine, the server's thread) and must reach the panel
// or the server on their own thread; this is the one way they get there.
//
// Post may be called from any thread and never waits for the work. Work
// posted after the owning loop has ended is dropped, never run elsewhere.
class Poster {
 public:
  virtual ~Poster() = default;
  virtual void Post(std::function<void()> work) = 0;
};

}  // namespace ics307
