#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

#include "rigctld/SetTracker.h"
#include "chip/DialMapping.h"
#include "rigctl/RigTarget.h"
#include "text/LifeToken.h"

namespace ics307 {

class Poster;
class RemoteTuning;
struct TransferReport;

// The chip behind the window's rigctld server: a remote set moves the
// window's slider, so the window shows it and its engine sends it, exactly
// as for a key press, and `f` answers what the window last asked the chip
// for. A set is answered once its transfer has ended, at once when the
// chip's word stays as it is, or as superseded as soon as a newer request
// (remote, a key or a preset) took its place before its transfer began.
//
// The server runs on a thread of its own: SetHz, CurrentHz, fineTuning and mapping
// are called there, and everything that touches the window is posted to the
// window's thread, whose answers are posted back. Attach, Detach and
// StopAsking are called on the window's thread, where this object is made
// and goes.
class WindowRigTarget : public RigTarget {
 public:
  // `server` and `window` bring work to the server's and the window's thread.
  WindowRigTarget(Poster& server, Poster& window);
  ~WindowRigTarget() override;
  WindowRigTarget(const WindowRigTarget&) = delete;
  WindowRigTarget& operator=(const WindowRigTarget&) = delete;

  // From now on sets go to `window`, and the window tells its transfers
  // here. Until then every set fails.
  void Attach(RemoteTuning& window);
  // The window, still whole, is let go of: its transfer listener is taken
  // away and sets fail again. After it nothing the window does reaches this
  // object or its server, which may go.
  void Detach();

  void SetHz(Hz hz, Completion done) override;
  // What the window last asked the chip for (the newest remote set, or the
  // user's change after it), whether or not its transfer has ended yet.
  // Asked of the window's thread, and waited for: a key press a moment ago
  // already counts, and a first read before anything was programmed has
  // the window program its start frequency.
  Hz CurrentHz() override;
  // The window's fine tuning, asked of its thread as CurrentHz is.
  bool fineTuning() override;
  // The window's dial mapping, asked of its thread as CurrentHz is: sets
  // and reads are dials under it, and its range is the one a client may set
  // and \dump_state declares. The dialog may change it while clients talk.
  DialMapping mapping() override;

  // Sets handed to the window and not answered yet; from any thread.
  std::size_t pendingSets() const { return sets_.size(); }

  // CurrentHz and fineTuning no longer wait for the window (which is
  // closing and may never turn its loop again), and answer what they last had.
  void StopAsking();

 private:
  // What the window's thread tells the server's.
  struct Answer {
    Hz hz;
    bool fine = false;
    DialMapping mapping;
  };

  Answer Ask(bool frequencyRead);
  void Tracked(const RetuneEngine::Submission& submission, Completion done);
  void Finished(const TransferReport& report);
  void ShowInternalError(const char* what);

  Poster& server_;
  Poster& window_;
  RemoteTuning* tuning_ = nullptr;  // the window's thread only
  SetTracker sets_;                 // the server's thread only

  // A question to the window, from the server's thread.
  struct Asking {
    std::mutex mutex;
    std::condition_variable answered;
    bool stopped = false;
    unsigned long long asked = 0;  // questions asked
    unsigned long long told = 0;   // answers given
    Answer last;                   // the last answers
  };
  std::shared_ptr<Asking> asking_ = std::make_shared<Asking>();

  // Ends with this object, so work still on its way finds nothing to call.
  LifeToken<WindowRigTarget> self_{this};
};

}  // namespace ics307
