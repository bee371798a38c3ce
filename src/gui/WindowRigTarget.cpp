/*
 * Connects a rigctld server's thread to the window's thread. Each server call posts work to the
 * window holding a LifeToken handle, which locks to null once this object is gone, and results
 * come back to the server the same way. A set becomes a ticket in SetTracker until the window's
 * transfer listener reports its transfer. Reads block the server's thread on a condition variable
 * until the window answers or StopAsking releases them.
 */
#include "gui/WindowRigTarget.h"

#include <string>
#include <utility>

#include "engine/Poster.h"
#include "engine/TransferReport.h"
#include "gui/RemoteTuning.h"
#include "gui/StatusTexts.h"

namespace ics307 {

WindowRigTarget::WindowRigTarget(Poster& server, Poster& window)
    : server_(server),
      window_(window),
      sets_(server, [this](const char* what) { ShowInternalError(what); }) {}

// Wakes any server thread still waiting in Ask before the object goes.
WindowRigTarget::~WindowRigTarget() { StopAsking(); }

// On the server's thread: the status line is the window's.
void WindowRigTarget::ShowInternalError(const char* what) {
  // A null `what` means no std::exception was caught.
  std::string note = what != nullptr ? InternalErrorText(what) : UnknownInternalErrorText();
  window_.Post([self = self_.handle(), note = std::move(note)] {
    WindowRigTarget* target = self.Lock();
    if (target != nullptr && target->tuning_ != nullptr) target->tuning_->setRemoteNote(note);
  });
}

void WindowRigTarget::Attach(RemoteTuning& window) {
  tuning_ = &window;
  {
    const std::lock_guard lock(asking_->mutex);
    // Seeds the last answers, so a read after StopAsking still has the window's fine tuning and
    // mapping.
    asking_->last.fine = window.fine();
    asking_->last.mapping = window.mapping();
  }
  // The window tells on its thread, where this object also goes: the token
  // is checked there, and only then is the report posted on to the server's.
  window.setTransferListener([self = self_.handle()](const TransferReport& report) {
    WindowRigTarget* target = self.Lock();
    if (target == nullptr) return;
    // The report is copied into the server's work. The handle is checked again there, since the
    // object may have gone by then.
    target->server_.Post([self, report] {
      if (WindowRigTarget* back = self.Lock()) back->Finished(report);
    });
  });
}

void WindowRigTarget::Detach() {
  if (tuning_ == nullptr) return;
  // An empty listener means later transfers no longer reach this object.
  tuning_->setTransferListener({});
  tuning_ = nullptr;
}

void WindowRigTarget::SetHz(Hz hz, Completion done) {
  const LifeToken<WindowRigTarget>::Handle self = self_.handle();
  window_.Post([self, hz, done = std::move(done)]() mutable {
    WindowRigTarget* target = self.Lock();
    if (target == nullptr) return;
    WindowRigTarget& t = *target;
    const RetuneEngine::Submission submission =
        t.tuning_ != nullptr ? t.tuning_->TuneTo(hz) : RetuneEngine::Submission{};
    t.server_.Post([self, submission, done = std::move(done)]() mutable {
      if (WindowRigTarget* back = self.Lock()) {
        back->Tracked(submission, std::move(done));
      }
    });
  });
}

// On the server's thread, with what the window's engine made of the set.
void WindowRigTarget::Tracked(const RetuneEngine::Submission& submission, Completion done) {
  // The chip's word stays as it is, so there is no transfer to wait for.
  if (submission.unchanged) {
    done(SetResult::Programmed());
    return;
  }
  if (submission.ticket == 0) {
    done(SetResult::Failed("the window has no chip to program"));
    return;
  }
  sets_.Track(submission, std::move(done));
}

void WindowRigTarget::Finished(const TransferReport& report) {
  // Judge turns the report into a result, and Resolve answers whichever set holds that ticket.
  sets_.Resolve(report.ticket, sets_.Judge(report));
}

Hz WindowRigTarget::CurrentHz() { return Ask(true).hz; }

bool WindowRigTarget::fineTuning() { return Ask(false).fine; }

DialMapping WindowRigTarget::mapping() { return Ask(false).mapping; }

WindowRigTarget::Answer WindowRigTarget::Ask(bool frequencyRead) {
  // The copy keeps Asking alive for the posted work even if this object is gone before the window
  // runs it.
  const std::shared_ptr<Asking> asking = asking_;
  std::unique_lock lock(asking->mutex);
  if (asking->stopped) return asking->last;
  // Each read gets a number. An answer to any later question also releases it, since the wait
  // needs only told >= question.
  const unsigned long long question = ++asking->asked;
  lock.unlock();
  const LifeToken<WindowRigTarget>::Handle self = self_.handle();
  window_.Post([self, asking, question, frequencyRead] {
    WindowRigTarget* target = self.Lock();
    RemoteTuning* tuning = target != nullptr ? target->tuning_ : nullptr;
    // Asked outside the lock: a first read programs the start frequency.
    Answer answer;
    if (tuning != nullptr) {
      if (frequencyRead) answer.hz = tuning->FrequencyAsked();
      answer.fine = tuning->fine();
      answer.mapping = tuning->mapping();
    }
    const std::lock_guard told(asking->mutex);
    // Without a window the last answers stay. `told` still moves on, so the asker is released
    // instead of waiting forever.
    if (tuning != nullptr) {
      if (frequencyRead) asking->last.hz = answer.hz;
      asking->last.fine = answer.fine;
      asking->last.mapping = answer.mapping;
    }
    // `told` never moves back, so an answer to an older question cannot hold back the waiters of
    // newer ones.
    if (asking->told < question) asking->told = question;
    asking->answered.notify_all();
  });
  lock.lock();
  asking->answered.wait(lock, [&] { return asking->told >= question || asking->stopped; });
  return asking->last;
}

void WindowRigTarget::StopAsking() {
  {
    const std::lock_guard lock(asking_->mutex);
    asking_->stopped = true;
  }
  asking_->answered.notify_all();
}

}  // namespace ics307
