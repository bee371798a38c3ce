#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "link/ChipReadback.h"
#include "chip/TunedRequest.h"
#include "engine/OpenReport.h"
#include "engine/TransferReport.h"

namespace ics307 {

class LinePort;

// Programs the chip from a thread of its own, so that whoever asks for a
// frequency never waits for the lines. Through a USB serial adapter every
// line change is a USB control transfer of 1 to 5 ms, and one transfer of the
// word takes 80 to 400 ms instead of 5.5 ms.
//
// The worker alone touches the port: it opens it (OPENCOM, TIMEINIT) as soon
// as the engine is made, carries out the transfers, and lets go of it at
// shutdown. A request submitted while a transfer runs waits, and a newer one
// replaces it, so after a burst at most one more transfer runs and the chip
// ends on the last request. A transfer once started runs to its end or its
// failure: the chip never sees a word cut off. Requests come worked out
// (Tune): whoever asks has searched already, for its readouts.
//
// Every report reaches the callbacks on the worker thread. They should hand
// it on and return; they may call Submit and progress(), but not WaitForIdle
// or Shutdown, which wait for the worker.
class RetuneEngine {
 public:
  struct Callbacks {
    std::function<void(const OpenReport&)> opened;        // once, first
    std::function<void(Hz request)> started;              // a transfer begins
    std::function<void(const TransferReport&)> finished;  // it ended or failed
  };

  struct Setup {
    std::string portName = "COM1:";  // what OPENCOM is given
    // The name for messages, asked on the worker after OPENCOM and after
    // every transfer; unset: portName.
    std::function<std::string()> nameOfPort;
    // Read on the worker after the open and after every transfer; unset for
    // a port that cannot be read back.
    ChipReader readBack;
    Callbacks callbacks;
  };

  // What has been asked and done so far; never waits for a transfer.
  struct Progress {
    std::optional<Hz> submitted;  // the last request submitted
    std::optional<Hz> sent;       // the request of the last transfer that ended well
    bool idle = false;             // opened, nothing waiting, no transfer running
    int transfersStarted = 0;
    // What a callback threw; the worker goes on without it.
    std::optional<std::string> callbackFailure;
  };

  // The engine owns `port` and destroys it on the worker at shutdown, so a
  // port is used from one thread only and closed where it was opened.
  RetuneEngine(std::unique_ptr<LinePort> port, Setup setup);
  // The engine borrows `port`, which must outlive it; its owner closes it.
  RetuneEngine(LinePort& port, Setup setup);
  ~RetuneEngine();  // Shutdown()
  RetuneEngine(const RetuneEngine&) = delete;
  RetuneEngine& operator=(const RetuneEngine&) = delete;

  // Numbers the accepted requests from 1, over every thread, so that one
  // asker among several can tell what became of its own request.
  using Ticket = std::uint64_t;

  // What one request became the moment it was accepted.
  struct Submission {
    Ticket ticket = 0;  // 0: refused, or unchanged; nothing will be sent
    // The request that was waiting and is now never sent; 0: none. Only
    // here is that known for certain: a transfer's report can only tell
    // that some earlier ticket did not get a transfer of its own.
    Ticket replaced = 0;
    // Repeats::Skip only: the request's word is the one the chip ends on
    // already, so nothing was taken and nothing waiting was replaced.
    bool unchanged = false;
  };

  // What a request whose word the chip ends on already becomes.
  enum class Repeats {
    Send,  // sent all the same: every change of the window's sends the word
    Skip,  // not sent: a radio program repeating its set
  };

  // Asks for `request`, worked out in the mode the caller showed its
  // readouts in; safe from any thread and never waits for a transfer.
  // False, and nothing sent, for a request outside the request range or
  // once shutdown has begun.
  bool Submit(const TunedRequest& request);
  // The same, telling the request's ticket (which its TransferReport will
  // carry) and the waiting request it took the place of. With Repeats::Skip
  // a request whose word equals the word the chip ends on is not taken:
  // the waiting request's word, else the running transfer's, else the word
  // the last transfer latched without failure on this port (on a chip that
  // can be read back, the word it latched). A failed transfer leaves no word
  // latched, so the next request is sent.
  Submission SubmitTracked(const TunedRequest& request, Repeats repeats = Repeats::Send);

  Progress progress() const;

  // Blocks until the port is opened, nothing waits and no transfer runs (or
  // the worker has ended). Every report of the work done until then has
  // reached the callbacks.
  void WaitForIdle() const;

  // Waits for the running transfer (at most one), drops the waiting request,
  // then lets go of the port on the worker. Later calls return at once.
  void Shutdown();

 private:
  struct Waiting {
    TunedRequest request;
    Ticket ticket = 0;
    std::uint32_t word = 0;  // the request's programming word
  };

  RetuneEngine(std::unique_ptr<LinePort> owned, LinePort* borrowed, Setup setup);
  void Run();
  void Open();
  void Transfer(const Waiting& next);
  std::optional<Waiting> NextRequest();
  template <typename Report>
  void Describe(Report& report) const;
  template <typename Callback, typename... Args>
  void Notify(const Callback& callback, const Args&... args);
  void ReleasePort();
  bool IdleLocked() const;
  std::optional<std::uint32_t> EndWordLocked() const;

  LinePort* port_;
  std::unique_ptr<LinePort> owned_;
  const Setup setup_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;                 // the worker: a request or the end
  mutable std::condition_variable idleChanged_;  // WaitForIdle
  std::optional<Waiting> waiting_;
  Ticket lastTicket_ = 0;
  Progress progress_;
  std::optional<std::uint32_t> runningWord_;  // of the transfer under way
  std::optional<std::uint32_t> latchedWord_;  // of the last transfer that ended well
  bool opened_ = false;
  bool running_ = false;
  bool stopping_ = false;
  bool ended_ = false;
  std::once_flag shutdown_;

  std::thread worker_;  // last: it starts once everything above is set
};

}  // namespace ics307
