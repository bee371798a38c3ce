#include "window/WindowRigTarget.h"

#include <QMetaObject>

#include <exception>
#include <utility>

#include "usecase/TransferReport.h"
#include "window/RemoteTuning.h"
#include "panel/StatusTexts.h"

namespace ics307 {

WindowRigTarget::WindowRigTarget(QObject* parent)
    : QObject(parent), self_(std::make_shared<WindowRigTarget*>(this)) {}

WindowRigTarget::~WindowRigTarget() = default;

// Runs on the event loop: what an answer throws shows in the status line.
template <typename Work>
void WindowRigTarget::Guarded(Work&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    if (window_ != nullptr) window_->setRemoteNote(InternalErrorText(e.what()));
  } catch (...) {
    if (window_ != nullptr) window_->setRemoteNote(UnknownInternalErrorText());
  }
}

void WindowRigTarget::Attach(RemoteTuning& window) {
  window_ = &window;
  const std::weak_ptr<WindowRigTarget*> self = self_;
  window.setTransferListener([self](const TransferReport& report) {
    if (const std::shared_ptr<WindowRigTarget*> target = self.lock()) (*target)->Finished(report);
  });
}

void WindowRigTarget::SetKHz(int khz, Completion done) {
  const RetuneEngine::Submission submission =
      window_ != nullptr ? window_->TuneTo(khz) : RetuneEngine::Submission{};
  if (submission.ticket == 0) {
    done(SetResult::Failed("the window has no chip to program"));
    return;
  }
  pending_.Add(submission.ticket, std::move(done));
  if (submission.replaced == 0) return;
  // Answered on the next turn of the loop, not inside this set: the answer
  // may go to another client, which may set again at once.
  QMetaObject::invokeMethod(
      this,
      [this, replaced = submission.replaced] { Guarded([&] { pending_.Supersede(replaced); }); },
      Qt::QueuedConnection);
}

int WindowRigTarget::CurrentKHz() const { return window_ != nullptr ? window_->tunedKHz() : 0; }

void WindowRigTarget::Finished(const TransferReport& report) {
  pending_.Resolve(report.ticket, verdict_.Judge(report));
}

}  // namespace ics307
