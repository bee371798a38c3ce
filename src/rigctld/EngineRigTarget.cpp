#include "rigctld/EngineRigTarget.h"

#include <exception>
#include <utility>
#include <variant>

#include "link/LinePort.h"
#include "chip/ProgrammingWord.h"
#include "chip/TunedDial.h"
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

// Without a mapping the search gets the Hz as the mode takes them (a set
// a little outside 2000..30000 kHz stops at the range's end); under one,
// the dial's CLK2 as the mapping rounds it, and a dial outside its range
// has none.
std::variant<TunedRequest, std::string> EngineRigTarget::Request(Hz dial) const {
  if (tuning_.mapping.identity()) return Tune(SearchRequestHz(dial, tuning_.mode), tuning_.mode);
  auto tuned = TuneDial(dial, tuning_.mapping, tuning_.mode);
  if (auto* refusal = std::get_if<std::string>(&tuned)) return std::move(*refusal);
  return std::get<TunedDial>(std::move(tuned)).clk2;
}

void EngineRigTarget::SetHz(Hz hz, Completion done) {
  if (!engine_ || stopped_) {
    done(SetResult::Failed(stopped_ ? "the server is stopping" : "the chip is not served yet"));
    return;
  }
  auto request = Request(hz);
  if (auto* refusal = std::get_if<std::string>(&request)) {
    done(SetResult::Failed(*refusal));
    return;
  }
  const TunedRequest& tuned = std::get<TunedRequest>(request);
  const RetuneEngine::Submission submission = engine_->SubmitTracked(tuned, tuning_.repeats);
  if (submission.unchanged) {
    currentHz_ = hz;
    Unchanged(tuned, hz);
    done(SetResult::Programmed());
    return;
  }
  if (submission.ticket == 0) {
    done(SetResult::Failed("the server is stopping"));
    return;
  }
  currentHz_ = hz;
  unchangedRun_.reset();
  dials_[submission.ticket] = hz;
  sets_.Track(submission, [this, requestHz = tuned.requestHz, dial = hz,
                           done = std::move(done)](const SetResult& result) {
    if (result.outcome == SetResult::Outcome::Superseded && reports_.superseded) {
      reports_.superseded(requestHz, dial);
    }
    done(result);
  });
}

// One report for a run of repeats, so that a program that repeats its set
// every second does not fill the log.
void EngineRigTarget::Unchanged(const TunedRequest& tuned, Hz dial) {
  const std::uint32_t word = WordValue(MakeProgrammingWord(tuned.setting));
  if (unchangedRun_ == word) return;
  unchangedRun_ = word;
  if (reports_.unchanged) Guarded([&] { reports_.unchanged(tuned, dial); });
}

void EngineRigTarget::Shutdown() {
  if (stopped_) return;
  stopped_ = true;
  if (engine_) engine_->Shutdown();
  DeliverReports();
  sets_.Clear();  // the request dropped unsent; its client is closed next
  dials_.clear();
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
  // Every set up to this ticket is reported now: this one finished, the
  // older ones were replaced before their transfers began.
  const auto dial = dials_.find(report.ticket);
  const Hz dialHz = dial != dials_.end() ? dial->second : report.requestHz;
  dials_.erase(dials_.begin(), dials_.upper_bound(report.ticket));
  if (reports_.finished) reports_.finished(report, result, dialHz);
  sets_.Resolve(report.ticket, result);
}

}  // namespace ics307
