#pragma once

#include <functional>
#include <string>

#include "chip/DialMapping.h"
#include "chip/Frequency.h"
#include "engine/RetuneEngine.h"
#include "engine/TransferReport.h"

namespace ics307 {

// What the window's remote control needs of the window, and no more: a
// remote frequency moves the slider as a key press does, `f` reads what
// the window asked the chip for, and the outcome of each transfer comes
// back to answer the client. Every call is made on the window's thread.
class RemoteTuning {
 public:
  using TransferListener = std::function<void(const TransferReport&)>;

  virtual ~RemoteTuning() = default;

  // A radio program sets `hz` (whole Hz as sent): the slider moves there as
  // a key press would, with readouts and status line, and the chip gets the
  // word, unless its word is the one the chip ends on already (a program
  // repeating its set); then nothing is sent and the submission says
  // unchanged. Tells what the engine made of the request (ticket 0 and not
  // unchanged: nothing was sent).
  virtual RetuneEngine::Submission TuneTo(Hz hz) = 0;
  // A radio program reads the frequency: the Hz of the newest remote set,
  // or of the user's later change. Asked before anything was programmed in
  // this run, the window programs its start frequency first and tells that.
  virtual Hz FrequencyAsked() = 0;
  // Fine tuning is on: remote sets go to the fine search.
  virtual bool fine() const = 0;
  // The window's dial mapping: TuneTo takes and FrequencyAsked answers dials
  // under it, and it decides which dials a client may set.
  virtual const DialMapping& mapping() const = 0;
  // Told each transfer's report once the window has shown it; an empty
  // listener stops that.
  virtual void setTransferListener(TransferListener listener) = 0;
  // The remote control's line at the top of the status line, UTF-8; empty: none.
  virtual void setRemoteNote(const std::string& note) = 0;
};

}  // namespace ics307
