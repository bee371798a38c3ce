#include "rigctld/EngineRigTarget.h"

#include <exception>
#include <utility>
#include <variant>

#include "link/LinePort.h"
#include "chip/ProgrammingWord.h"
#include "engine/Poster.h"

namespace ics307 {

EngineRigTarget::EngineRigTarget(Poster& server, Reports reports)
    : server_(server),
      reports_(std::move(reports)),
      sets_(server, [this](const char* what) {
        if (reports_.internalError) reports_.internalError(what ? what : "an unknown failure");
      }) {}

// The engine goes first, while this object is whole: its worker may still
// be filing the last report.
EngineRigTarget::~EngineRigTarget() { Shutdown(); }

// Runs on the server's thread: what an answer throws is logged, not let through.
template <typename Work>
void EngineRigTarget::Guarded(Work&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    if (reports_.internalError) reports_.internalError(e.what());
  } catch (...) {
    if (reports_.internalError) reports_.internalError("an unknown failure");
  }
}

void EngineRigTarget::Start(std::unique_ptr<LinePort> port, RetuneEngine::Setup setup) {
  Start(std::move(port), std::move(setup), Tuning{});
}

void EngineRigTarget::Start(std::unique_ptr<LinePort> port, RetuneEngine::Setup setup,
                            Tuning tuning) {
  tuning_ = tuning;
  // The worker only files its reports and, when the mailbox was empty, posts
  // one delivery; a target gone by then drops it.
  auto file = [mailbox = mailbox_, self = self_.handle(),
               &server = server_](ReportMailbox::Report report) {
    if (!mailbox->Put(std::move(report))) return;
    server.Post([self] {
      if (EngineRigTarget* target = self.Lock()) target->DeliverReports();
    });
  };
  setup.callbacks = {};
  setup.callbacks.opened = [file](const OpenReport& r) { file(r); };
  setup.callbacks.finished = [file](const TransferReport& r) { file(r); };
  engine_ = std::make_unique<RetuneEngine>(std::move(port), std::move(setup));
}

void EngineRigTarget::SetHz(Hz hz, Completion done) {
  if (!engine_ || stopped_) {
    done(SetResult::Failed(stopped_ ? "the server is stopping" : "the chip is not served yet"));
    return;
  }
  const TunedRequest tuned = Tune(SearchRequestHz(hz, tuning_.mode), tuning_.mode);
  const RetuneEngine::Submission submission = engine_->SubmitTracked(tuned, tuning_.repeats);
  if (submission.unchanged) {
    currentHz_ = hz;
    Unchanged(tuned);
    done(SetResult::Programmed());
    return;
  }
  if (submission.ticket == 0) {
    done(SetResult::Failed("the server is stopping"));
    return;
  }
  currentHz_ = hz;
  unchangedRun_.reset();
  sets_.Track(submission, [this, requestHz = tuned.requestHz,
                           done = std::move(done)](const SetResult& result) {
    if (result.outcome == SetResult::Outcome::Superseded && reports_.superseded) {
      reports_.superseded(requestHz);
    }
    done(result);
  });
}

// One report for a run of repeats, so that a program that repeats its set
// every second does not fill the log.
void EngineRigTarget::Unchanged(const TunedRequest& tuned) {
  const std::uint32_t word = WordValue(MakeProgrammingWord(tuned.setting));
  if (unchangedRun_ == word) return;
  unchangedRun_ = word;
  if (reports_.unchanged) Guarded([&] { reports_.unchanged(tuned); });
}

void EngineRigTarget::Shutdown() {
  if (stopped_) return;
  stopped_ = true;
  if (engine_) engine_->Shutdown();
  DeliverReports();
  sets_.Clear();  // the request dropped unsent; its client is closed next
}

void EngineRigTarget::DeliverReports() {
  for (const ReportMailbox::Report& report : mailbox_->TakeAll()) {
    Guarded([&] { Deliver(report); });
  }
}

void EngineRigTarget::Deliver(const ReportMailbox::Report& report) {
  if (const auto* opened = std::get_if<OpenReport>(&report)) {
    if (reports_.opened) reports_.opened(*opened);
    return;
  }
  Finished(std::get<TransferReport>(report));
}

void EngineRigTarget::Finished(const TransferReport& report) {
  const SetResult result = sets_.Judge(report);
  if (reports_.finished) reports_.finished(report, result);
  sets_.Resolve(report.ticket, result);
}

}  // namespace ics307
