#pragma once

#include <functional>
#include <string>

#include "usecase/RetuneEngine.h"
#include "usecase/TransferReport.h"

namespace ics307 {

// What the window's remote control needs of the window, and no more: a
// remote frequency moves the slider as a key press does, `f` reads the
// slider, and the outcome of each transfer comes back to answer the client.
// Every call is made on the window's thread.
class RemoteTuning {
 public:
  using TransferListener = std::function<void(const TransferReport&)>;

  virtual ~RemoteTuning() = default;

  // Moves the slider to `khz` as a key press would: readouts, status line
  // and a transfer through the engine. At the value it already has, the
  // retune runs all the same: the client asked for the chip to be set.
  // Tells what the engine made of the request (ticket 0: nothing was sent).
  virtual RetuneEngine::Submission TuneTo(int khz) = 0;
  // The slider's value, kHz.
  virtual int tunedKHz() const = 0;
  // Told each transfer's report once the window has shown it; an empty
  // listener stops that.
  virtual void setTransferListener(TransferListener listener) = 0;
  // The remote control's line at the top of the status line, UTF-8; empty: none.
  virtual void setRemoteNote(const std::string& note) = 0;
};

}  // namespace ics307
