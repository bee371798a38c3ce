#include "engine/RetuneEngine.h"

#include <exception>
#include <utility>

#include "link/LinePort.h"
#include "link/LineTransfer.h"
#include "chip/ProgrammingWord.h"
#include "chip/RequestRange.h"

namespace ics307 {
namespace {

// Runs `work` so that nothing it throws escapes the worker (that would end
// the program): the text of what was thrown comes back instead, empty for
// something that is no std::exception.
template <typename Work>
std::optional<std::string> Caught(Work&& work) noexcept {
  try {
    work();
    return std::nullopt;
  } catch (const std::exception& e) {
    return std::string(e.what());
  } catch (...) {
    return std::string();
  }
}

}  // namespace

RetuneEngine::RetuneEngine(std::unique_ptr<LinePort> port, Setup setup)
    : RetuneEngine(std::move(port), nullptr, std::move(setup)) {}

RetuneEngine::RetuneEngine(LinePort& port, Setup setup)
    : RetuneEngine(nullptr, &port, std::move(setup)) {}

RetuneEngine::RetuneEngine(std::unique_ptr<LinePort> owned, LinePort* borrowed, Setup setup)
    : port_(borrowed != nullptr ? borrowed : owned.get()),
      owned_(std::move(owned)),
      setup_(std::move(setup)) {
  worker_ = std::thread([this] { Run(); });
}

RetuneEngine::~RetuneEngine() { Shutdown(); }

// The port's name and the chip's read-back, taken here on the worker: both
// look into the port, which the worker may be changing at any other time.
template <typename Report>
void RetuneEngine::Describe(Report& report) const {
  report.portName = setup_.portName;
  std::optional<std::string> thrown = Caught([&] {
    if (setup_.nameOfPort) report.portName = setup_.nameOfPort();
    if (setup_.readBack) report.chip = setup_.readBack();
  });
  if (!report.thrown) report.thrown = std::move(thrown);
}

template <typename Callback, typename... Args>
void RetuneEngine::Notify(const Callback& callback, const Args&... args) {
  if (!callback) return;
  std::optional<std::string> failure = Caught([&] { callback(args...); });
  if (!failure) return;
  const std::lock_guard lock(mutex_);
  progress_.callbackFailure = std::move(failure);
}

bool RetuneEngine::Submit(const TunedRequest& request) { return SubmitTracked(request).ticket != 0; }

RetuneEngine::Submission RetuneEngine::SubmitTracked(const TunedRequest& request, Repeats repeats) {
  if (!IsValidRequest(request.requestHz)) return {};
  const std::uint32_t word = WordValue(MakeProgrammingWord(request.setting));
  Submission submission;
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return {};
    if (repeats == Repeats::Skip && EndWordLocked() == word) {
      submission.unchanged = true;
      return submission;
    }
    if (waiting_) submission.replaced = waiting_->ticket;
    submission.ticket = ++lastTicket_;
    // An older one that has not started is dropped.
    waiting_ = Waiting{request, submission.ticket, word};
    progress_.submitted = request.requestHz;
    progress_.idle = false;
  }
  wake_.notify_one();
  return submission;
}

RetuneEngine::Progress RetuneEngine::progress() const {
  const std::lock_guard lock(mutex_);
  return progress_;
}

void RetuneEngine::WaitForIdle() const {
  std::unique_lock lock(mutex_);
  idleChanged_.wait(lock, [this] { return IdleLocked() || ended_; });
}

void RetuneEngine::Shutdown() {
  std::call_once(shutdown_, [this] {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
      waiting_.reset();
    }
    wake_.notify_one();
    worker_.join();
  });
}

bool RetuneEngine::IdleLocked() const { return opened_ && !running_ && !waiting_; }

// The word the chip is to end on, as far as this engine knows.
std::optional<std::uint32_t> RetuneEngine::EndWordLocked() const {
  if (waiting_) return waiting_->word;
  if (runningWord_) return runningWord_;
  return latchedWord_;
}

void RetuneEngine::Run() {
  Open();
  while (const std::optional<Waiting> next = NextRequest()) Transfer(*next);
  ReleasePort();
  const std::lock_guard lock(mutex_);
  ended_ = true;
  idleChanged_.notify_all();
}

void RetuneEngine::Open() {
  OpenReport report;
  report.thrown = Caught([&] {
    report.opened = port_->OPENCOM(setup_.portName);
    report.timed = port_->TIMEINIT();
  });
  Describe(report);
  Notify(setup_.callbacks.opened, report);
  const std::lock_guard lock(mutex_);
  opened_ = true;
  progress_.idle = IdleLocked();
  idleChanged_.notify_all();
}

// Marks the last transfer done, then waits for the next request. The report
// of that transfer has gone out by now, so whoever sees the engine idle has
// also been told everything.
std::optional<RetuneEngine::Waiting> RetuneEngine::NextRequest() {
  std::unique_lock lock(mutex_);
  running_ = false;
  progress_.idle = IdleLocked();
  idleChanged_.notify_all();
  wake_.wait(lock, [this] { return stopping_ || waiting_; });
  if (stopping_) return std::nullopt;
  const Waiting next = *waiting_;
  waiting_.reset();
  running_ = true;
  runningWord_ = next.word;
  progress_.idle = false;
  ++progress_.transfersStarted;
  return next;
}

void RetuneEngine::Transfer(const Waiting& next) {
  const Hz requestHz = next.request.requestHz;
  Notify(setup_.callbacks.started, requestHz);
  TransferReport report;
  report.requestHz = requestHz;
  report.fine = next.request.mode.fine;
  report.ticket = next.ticket;
  report.setting = next.request.setting;
  report.thrown = Caught([&] {
    const auto start = std::chrono::steady_clock::now();
    report.transfer = SendProgrammingWord(*port_, report.setting);
    report.took = std::chrono::steady_clock::now() - start;
  });
  Describe(report);
  // A failed transfer may have left anything in the chip: no word counts as
  // latched until the next one ends well. A chip that can be read back
  // tells what it latched.
  const bool latched =
      report.ok() && (!report.chip || report.chip->latchedWord == std::optional(next.word));
  {
    const std::lock_guard lock(mutex_);
    runningWord_.reset();
    if (latched) {
      latchedWord_ = next.word;
    } else {
      latchedWord_.reset();
    }
    if (report.ok()) progress_.sent = requestHz;
  }
  Notify(setup_.callbacks.finished, report);
}

// A port the engine owns is destroyed here, on the worker that opened it.
void RetuneEngine::ReleasePort() { owned_.reset(); }

}  // namespace ics307
