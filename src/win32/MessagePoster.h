#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/Poster.h"

namespace ics307 {

// Brings work to the thread that made the poster (the window's), whose
// message loop must run. The poster has a hidden message-only window of its
// own there. The work waits in the poster's own queue, under its own lock;
// that window is only woken, by one bare message per batch, and then runs
// what has queued up. No work travels inside the system's message queue.
//
// Work posted once the poster is gone is dropped, and so is work still
// queued when it goes.
class MessagePoster : public Poster {
 public:
  MessagePoster();
  ~MessagePoster() override;
  MessagePoster(const MessagePoster&) = delete;
  MessagePoster& operator=(const MessagePoster&) = delete;

  // From any thread; never waits for the work.
  void Post(std::function<void()> work) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  void RunPosted();

  struct Queue {
    std::mutex mutex;
    HWND window = nullptr;  // none: the poster is gone
    std::deque<std::function<void()>> work;
  };
  std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
  HWND window_ = nullptr;
};

}  // namespace ics307
