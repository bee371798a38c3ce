// The window's rig target between two threads: the server's, a thread of its
// own with an io_context as the window's remote control runs it, and the
// window's, which is the test's thread turning a queue by hand. The window
// is a fake that records what it is asked, on which thread, and hands back
// the submissions the test planned. Every wait is on a condition, with a
// generous guard that only stops a hang.

#include "gui/WindowRigTarget.h"

#include <gtest/gtest.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Poster.h"
#include "engine/RetuneEngine.h"
#include "engine/TransferReport.h"
#include "gui/RemoteTuning.h"
#include "gui/StatusTexts.h"
#include "link/LineStatus.h"
#include "rigctld/AsioPoster.h"
#include "rigctld/PortText.h"

namespace ics307 {
namespace {

using namespace std::chrono_literals;
using Outcome = SetResult::Outcome;

// Guards every wait against a hang; no test waits for it to pass.
constexpr auto kHang = 60s;

// The server's thread: an io_context run on a thread of its own, work
// brought there through an AsioPoster, as RemoteControl does it. Counts
// what is posted to it.
class ServerThread : public Poster {
 public:
  ServerThread() : thread_([this] { io_.run(); }) {}
  ~ServerThread() override { Stop(); }
  ServerThread(const ServerThread&) = delete;
  ServerThread& operator=(const ServerThread&) = delete;

  void Post(std::function<void()> work) override {
    ++posts_;
    poster_.Post(std::move(work));
  }
  // Runs `work` there; true once it and everything posted before it has
  // run, false when that took longer than the hang guard.
  bool Call(std::function<void()> work) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    poster_.Post([work = std::move(work), done] {
      work();
      done->set_value();
    });
    return ran.wait_for(kHang) == std::future_status::ready;
  }
  bool Sync() {
    return Call([] {});
  }
  // Work posted from now on is dropped, as after the window's remote control has gone.
  void Stop() {
    poster_.Close();
    io_.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::thread::id id() const { return thread_.get_id(); }
  int posts() const { return posts_.load(); }

 private:
  asio::io_context io_;
  AsioPoster poster_{io_};
  asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
  std::atomic<int> posts_{0};
  std::thread thread_;  // last: it runs io_ as soon as it is made
};

// The window's event loop: work posted from any thread runs when the test's
// thread turns it.
class WindowQueue : public Poster {
 public:
  void Post(std::function<void()> work) override {
    {
      const std::lock_guard lock(mutex_);
      work_.push_back(std::move(work));
    }
    posted_.notify_all();
  }
  // Runs what was posted so far; how many pieces of work that were.
  std::size_t Turn() {
    std::deque<std::function<void()>> work;
    {
      const std::lock_guard lock(mutex_);
      work.swap(work_);
    }
    for (auto& w : work) w();
    return work.size();
  }
  // True once `count` pieces of work wait to be run.
  bool WaitForWork(std::size_t count = 1) {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, kHang, [&] { return work_.size() >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> work_;
};

// The window as its remote control sees it: each call recorded with its
// thread, TuneTo answered with the submissions the test planned (else with
// the next ticket, replacing nothing), reads answered with what the test set.
class FakeWindow : public RemoteTuning {
 public:
  RetuneEngine::Submission TuneTo(Hz hz) override {
    Called();
    tuned.push_back(hz);
    if (planned.empty()) return {++nextTicket, 0, false};
    const RetuneEngine::Submission next = planned.front();
    planned.pop_front();
    return next;
  }
  Hz FrequencyAsked() override {
    Called();
    ++frequencyReads;
    return frequencyHz;
  }
  bool fine() const override {
    Called();
    return fineTuning;
  }
  const DialMapping& mapping() const override {
    Called();
    return dialMapping;
  }
  void setTransferListener(TransferListener l) override {
    Called();
    listener = std::move(l);
  }
  void setRemoteNote(const std::string& note) override {
    Called();
    notes.push_back(note);
  }

  // The engine tells the transfer of `ticket` as over, as the panel does once
  // it has shown it.
  void Transferred(RetuneEngine::Ticket ticket, LineStatus transfer = {},
                   std::optional<std::string> thrown = std::nullopt) {
    TransferReport report;
    report.ticket = ticket;
    report.transfer = std::move(transfer);
    report.thrown = std::move(thrown);
    ASSERT_TRUE(listener) << "no transfer listener";
    listener(report);
  }

  std::deque<RetuneEngine::Submission> planned;
  RetuneEngine::Ticket nextTicket = 0;
  Hz frequencyHz{3500000};
  bool fineTuning = false;
  DialMapping dialMapping;

  std::vector<Hz> tuned;
  int frequencyReads = 0;
  std::vector<std::string> notes;
  TransferListener listener;
  mutable std::vector<std::thread::id> callers;  // every call's thread

 private:
  void Called() const { callers.push_back(std::this_thread::get_id()); }
};

// What the clients were answered, in order, and on which thread.
struct Answers {
  struct Answer {
    int id;
    Outcome outcome;
    std::string reason;
    std::thread::id thread;
  };

  RigTarget::Completion To(int id) {
    return [this, id](const SetResult& r) {
      answers.push_back({id, r.outcome, r.reason, std::this_thread::get_id()});
    };
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const Answer& a : answers) ids.push_back(a.id);
    return ids;
  }
  std::vector<Outcome> Outcomes() const {
    std::vector<Outcome> outcomes;
    for (const Answer& a : answers) outcomes.push_back(a.outcome);
    return outcomes;
  }

  std::vector<Answer> answers;  // the server's thread, read by the test after a Sync
};

// The target between the two threads, attached to the fake window unless
// a test says otherwise. The server's thread stops before the target goes,
// as in RemoteControl.
struct Rig {
  explicit Rig(bool attach = true) {
    if (attach) target->Attach(window);
  }
  ~Rig() {
    if (target) target->StopAsking();
    server.Stop();
    target.reset();
  }

  // A set from the server's thread, as a client's session makes it.
  void Set(Hz hz, int id) {
    ASSERT_TRUE(server.Call([this, hz, id] { target->SetHz(hz, answers.To(id)); }));
  }
  // The window's thread runs what was posted to it, then the server's runs
  // what that posted on.
  void Round() {
    queue.Turn();
    ASSERT_TRUE(server.Sync());
  }
  // Every call the window got came on the test's thread, the window's.
  bool AllOnTheWindowsThread() const {
    for (const std::thread::id id : window.callers) {
      if (id != std::this_thread::get_id()) return false;
    }
    return true;
  }
  bool AllAnsweredOnTheServersThread() const {
    for (const Answers::Answer& a : answers.answers) {
      if (a.thread != server.id()) return false;
    }
    return true;
  }

  ServerThread server;
  WindowQueue queue;
  FakeWindow window;
  Answers answers;
  std::optional<WindowRigTarget> target{std::in_place, server, queue};
};

// A set from the server's thread reaches the window only through its queue,
// is answered only once its transfer is over, and the answer comes on the
// server's thread.
TEST(WindowRigTarget, ASetReachesTheWindowOnItsThreadAndIsAnsweredAfterItsTransfer) {
  Rig rig;
  rig.Set(Hz(7074000), 1);
  EXPECT_TRUE(rig.window.tuned.empty()) << "the window's queue has not turned";
  rig.Round();
  EXPECT_EQ(rig.window.tuned, std::vector<Hz>{Hz(7074000)});
  EXPECT_EQ(rig.target->pendingSets(), 1u);
  EXPECT_TRUE(rig.answers.answers.empty()) << "answered before its transfer";

  rig.window.Transferred(1);
  ASSERT_TRUE(rig.server.Sync());
  EXPECT_EQ(rig.answers.Ids(), std::vector<int>{1});
  EXPECT_EQ(rig.answers.Outcomes(), std::vector<Outcome>{Outcome::Programmed});
  EXPECT_EQ(rig.target->pendingSets(), 0u);
  EXPECT_TRUE(rig.AllOnTheWindowsThread());
  EXPECT_TRUE(rig.AllAnsweredOnTheServersThread());
}

// What the window's engine made of a set, and how its transfer ended,
// decide the client's answer.
TEST(WindowRigTarget, WhatTheWindowMakesOfASetDecidesItsAnswer) {
  LineError lost;
  lost.port = "/dev/ttyUSB0";
  lost.operation = "RTS";
  lost.fault = LineFault::DeviceLost;
  lost.reason = "Input/output error";
  struct Row {
    const char* name;
    bool attach;
    std::optional<RetuneEngine::Submission> submission;  // nothing: the next ticket
    bool transfers;                                      // a transfer is told
    LineStatus transfer;
    std::optional<std::string> thrown;
    bool tuned;  // the window was asked
    Outcome outcome;
    std::string reason;
  };
  const std::vector<Row> rows = {
      {"programmed", true, std::nullopt, true, {}, std::nullopt, true, Outcome::Programmed, ""},
      {"the chip's word already", true, RetuneEngine::Submission{0, 0, true}, false, {}, std::nullopt, true,
       Outcome::Programmed, ""},
      {"no chip to program", true, RetuneEngine::Submission{}, false, {}, std::nullopt, true, Outcome::Failed,
       "the window has no chip to program"},
      {"no window attached", false, std::nullopt, false, {}, std::nullopt, false, Outcome::Failed,
       "the window has no chip to program"},
      {"the transfer failed", true, std::nullopt, true, LineStatus::Failed(lost), std::nullopt, true,
       Outcome::Failed, LineErrorText(lost)},
      {"the port threw", true, std::nullopt, true, {}, std::string("bad_alloc"), true, Outcome::Failed,
       "the port failed unexpectedly: bad_alloc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Rig rig(row.attach);
    if (row.submission) rig.window.planned.push_back(*row.submission);
    rig.Set(Hz(14074000), 1);
    rig.Round();
    EXPECT_EQ(rig.window.tuned.size(), row.tuned ? 1u : 0u);
    if (row.transfers) {
      EXPECT_TRUE(rig.answers.answers.empty());
      rig.window.Transferred(1, row.transfer, row.thrown);
      ASSERT_TRUE(rig.server.Sync());
    }
    ASSERT_EQ(rig.answers.answers.size(), 1u);
    EXPECT_EQ(rig.answers.answers[0].outcome, row.outcome);
    EXPECT_EQ(rig.answers.answers[0].reason, row.reason);
    EXPECT_EQ(rig.target->pendingSets(), 0u);
    EXPECT_TRUE(rig.AllOnTheWindowsThread());
    EXPECT_TRUE(rig.AllAnsweredOnTheServersThread());
  }
}

// Several sets reach the window in the order they were made. Those the
// window's engine replaced before their transfer began are answered as
// superseded as soon as that is known: at once when the engine says so,
// else when a newer one's transfer ends.
TEST(WindowRigTarget, SeveralSetsReachTheWindowInOrderAndReplacedOnesAreSuperseded) {
  using Submission = RetuneEngine::Submission;
  struct Row {
    const char* name;
    std::deque<Submission> taken;  // what the window's engine made of the three sets
    std::vector<RetuneEngine::Ticket> transferred;
    std::vector<int> ids;  // the sets answered, in order
    std::vector<Outcome> outcomes;
  };
  const std::vector<Row> rows = {
      {"each replaced the one before", {{1, 0}, {2, 1}, {3, 2}}, {3}, {1, 2, 3},
       {Outcome::Superseded, Outcome::Superseded, Outcome::Programmed}},
      {"replaced, as only the newest's transfer tells", {{1, 0}, {2, 0}, {3, 0}}, {3}, {1, 2, 3},
       {Outcome::Superseded, Outcome::Superseded, Outcome::Programmed}},
      {"the first sent, the second replaced by the third", {{1, 0}, {2, 0}, {3, 2}}, {1, 3}, {2, 1, 3},
       {Outcome::Superseded, Outcome::Programmed, Outcome::Programmed}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Rig rig;
    rig.window.planned = row.taken;
    ASSERT_TRUE(rig.server.Call([&rig] {
      rig.target->SetHz(Hz(3500000), rig.answers.To(1));
      rig.target->SetHz(Hz(7074000), rig.answers.To(2));
      rig.target->SetHz(Hz(10136000), rig.answers.To(3));
    }));
    rig.Round();
    EXPECT_EQ(rig.window.tuned, (std::vector<Hz>{Hz(3500000), Hz(7074000), Hz(10136000)}));
    ASSERT_TRUE(rig.server.Sync());  // a supersede is answered on the next turn
    for (const RetuneEngine::Ticket ticket : row.transferred) rig.window.Transferred(ticket);
    ASSERT_TRUE(rig.server.Sync());
    EXPECT_EQ(rig.answers.Ids(), row.ids);
    EXPECT_EQ(rig.answers.Outcomes(), row.outcomes);
    EXPECT_EQ(rig.target->pendingSets(), 0u);
    EXPECT_TRUE(rig.AllOnTheWindowsThread());
    EXPECT_TRUE(rig.AllAnsweredOnTheServersThread());
  }
}

// A read from the server's thread waits for the window's answer, asked on
// the window's thread: a change made there a moment ago counts. Only a
// frequency read asks for the frequency (the first one has the window
// program its start); reading fine tuning does not.
TEST(WindowRigTarget, AReadAsksTheWindowOnItsThreadAndOnlyAFrequencyReadAsksTheFrequency) {
  Rig rig;
  Hz hz;
  bool fine = false;
  rig.server.Post([&] { hz = rig.target->CurrentHz(); });
  ASSERT_TRUE(rig.queue.WaitForWork());
  rig.queue.Turn();
  ASSERT_TRUE(rig.server.Sync());
  EXPECT_EQ(hz, Hz(3500000));
  EXPECT_EQ(rig.window.frequencyReads, 1);

  rig.window.frequencyHz = Hz(7074000);  // the user moved the slider
  rig.window.fineTuning = true;
  rig.server.Post([&] { fine = rig.target->fineTuning(); });
  ASSERT_TRUE(rig.queue.WaitForWork());
  rig.queue.Turn();
  ASSERT_TRUE(rig.server.Sync());
  EXPECT_TRUE(fine);
  EXPECT_EQ(rig.window.frequencyReads, 1) << "reading fine tuning asked for the frequency";

  rig.server.Post([&] { hz = rig.target->CurrentHz(); });
  ASSERT_TRUE(rig.queue.WaitForWork());
  rig.queue.Turn();
  ASSERT_TRUE(rig.server.Sync());
  EXPECT_EQ(hz, Hz(7074000));
  EXPECT_EQ(rig.window.frequencyReads, 2);
  EXPECT_TRUE(rig.AllOnTheWindowsThread());
}

// A window that is closing never turns its loop again: StopAsking lets a
// read that waits for it go with what was last answered, and later reads
// answer that at once, asking nothing of the window.
TEST(WindowRigTarget, StopAskingLetsAWaitingReadGoWithTheLastAnswers) {
  Rig rig;
  rig.window.fineTuning = true;
  Hz hz;
  rig.server.Post([&] { hz = rig.target->CurrentHz(); });
  ASSERT_TRUE(rig.queue.WaitForWork());
  rig.queue.Turn();
  ASSERT_TRUE(rig.server.Sync());
  ASSERT_EQ(hz, Hz(3500000));

  rig.window.frequencyHz = Hz(7074000);
  rig.window.fineTuning = false;
  hz = Hz();
  rig.server.Post([&] { hz = rig.target->CurrentHz(); });
  ASSERT_TRUE(rig.queue.WaitForWork());  // asked, and never answered
  rig.target->StopAsking();
  if (!rig.server.Sync()) {
    rig.queue.Turn();  // lets the server's thread go, so the test can end
    FAIL() << "the read still waits for the window";
  }
  EXPECT_EQ(hz, Hz(3500000));

  bool fine = false;
  ASSERT_TRUE(rig.server.Call([&] {
    hz = rig.target->CurrentHz();
    fine = rig.target->fineTuning();
  }));
  EXPECT_EQ(hz, Hz(3500000));
  EXPECT_TRUE(fine);
  EXPECT_EQ(rig.window.frequencyReads, 1);
  EXPECT_EQ(rig.queue.Turn(), 1u) << "only the question left unanswered was posted";
}

// Until the window has answered a question, fine tuning is what it was when
// the window was attached.
TEST(WindowRigTarget, FineTuningAsAttachedCountsAsAnswered) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    Rig rig(false);
    rig.window.fineTuning = on;
    rig.target->Attach(rig.window);
    rig.window.fineTuning = !on;
    rig.target->StopAsking();
    bool fine = !on;
    ASSERT_TRUE(rig.server.Call([&] { fine = rig.target->fineTuning(); }));
    EXPECT_EQ(fine, on);
    EXPECT_EQ(rig.queue.Turn(), 0u);
  }
}

DialMapping Mapping(int p, int q, long long offsetHz) {
  return std::get<DialMapping>(DialMapping::Make(*Multiplier::Of(p, q), *Offset::Of(Hz(offsetHz))));
}

// The server asks the window's mapping on the window's thread, afresh each
// time (the dialog may change it while clients talk); sets and reads pass
// the dial as they are, the window maps them. Once the window stops
// answering, the last mapping answered stands, or the one attached with.
TEST(WindowRigTarget, TheMappingIsAskedOfTheWindowOnItsThread) {
  Rig rig(false);
  rig.window.dialMapping = Mapping(4, 1, -12'000);
  rig.target->Attach(rig.window);
  rig.window.dialMapping = Mapping(-1, 1, -9'000'000);  // the dialog changed it
  DialMapping asked;
  rig.server.Post([&] { asked = rig.target->mapping(); });
  ASSERT_TRUE(rig.queue.WaitForWork());
  rig.queue.Turn();
  ASSERT_TRUE(rig.server.Sync());
  EXPECT_EQ(asked.multiplier(), *Multiplier::Of(-1, 1));
  EXPECT_EQ(asked.range().highKHz, KHz(7000));
  EXPECT_EQ(rig.window.frequencyReads, 0) << "reading the mapping asked for the frequency";
  EXPECT_TRUE(rig.AllOnTheWindowsThread());

  rig.Set(Hz(3'600'500), 1);  // a dial: passed on as sent
  rig.queue.Turn();
  ASSERT_TRUE(rig.server.Sync());
  ASSERT_EQ(rig.window.tuned.size(), 1u);
  EXPECT_EQ(rig.window.tuned[0], Hz(3'600'500));

  rig.window.dialMapping = DialMapping();
  rig.target->StopAsking();
  ASSERT_TRUE(rig.server.Call([&] { asked = rig.target->mapping(); }));
  EXPECT_EQ(asked.multiplier(), *Multiplier::Of(-1, 1)) << "the last answer stands";
  EXPECT_EQ(rig.queue.Turn(), 0u);

  Rig fresh(false);
  fresh.window.dialMapping = Mapping(1, 2, 0);
  fresh.target->Attach(fresh.window);
  fresh.target->StopAsking();
  ASSERT_TRUE(fresh.server.Call([&] { asked = fresh.target->mapping(); }));
  EXPECT_EQ(asked.range().lowKHz, KHz(4000)) << "as attached";
}

// The window let go of (remote control switched off while the window stays):
// its listener is taken away, a set already on its way to it finds no
// window and fails, and so do later ones; nothing reaches the window.
TEST(WindowRigTarget, AfterDetachASetOnItsWayAndLaterOnesFailWithoutTheWindow) {
  Rig rig;
  ASSERT_TRUE(rig.window.listener);
  rig.Set(Hz(7074000), 1);  // posted to the window's queue, not run yet
  rig.target->Detach();
  EXPECT_FALSE(rig.window.listener) << "the window keeps the target's listener";
  rig.Round();
  rig.Set(Hz(10136000), 2);
  rig.Round();
  EXPECT_TRUE(rig.window.tuned.empty());
  EXPECT_EQ(rig.answers.Ids(), (std::vector<int>{1, 2}));
  EXPECT_EQ(rig.answers.Outcomes(), (std::vector<Outcome>{Outcome::Failed, Outcome::Failed}));
  EXPECT_TRUE(rig.AllOnTheWindowsThread());
  EXPECT_TRUE(rig.AllAnsweredOnTheServersThread());
}

// The target gone (the remote control's server stopped first): a set and
// a read still in the window's queue find nothing to call, and a transfer
// the window tells afterwards posts nothing to the server.
TEST(WindowRigTarget, WorkOnItsWayFindsNothingOnceTheTargetIsGone) {
  Rig rig;
  rig.Set(Hz(7074000), 1);
  rig.server.Post([&] { rig.target->CurrentHz(); });
  ASSERT_TRUE(rig.queue.WaitForWork(2));  // the set, and the read's question
  rig.target->StopAsking();  // as the remote control does before the target goes
  if (!rig.server.Sync()) {
    rig.queue.Turn();  // lets the server's thread go, so the test can end
    FAIL() << "the read still waits for the window";
  }
  const RemoteTuning::TransferListener listener = rig.window.listener;
  ASSERT_TRUE(listener);
  rig.server.Stop();
  const int posts = rig.server.posts();
  rig.target.reset();
  EXPECT_EQ(rig.queue.Turn(), 2u);
  EXPECT_TRUE(rig.window.tuned.empty());
  EXPECT_EQ(rig.window.frequencyReads, 0);
  TransferReport report;
  report.ticket = 1;
  listener(report);
  EXPECT_EQ(rig.server.posts(), posts);
  EXPECT_TRUE(rig.answers.answers.empty());
}

// What a client's answer throws is shown in the window's status line, on
// the window's thread; with the window let go of, nothing is shown.
TEST(WindowRigTarget, WhatAnAnswerThrowsIsShownInTheWindow) {
  for (const bool detached : {false, true}) {
    SCOPED_TRACE(detached ? "detached" : "attached");
    Rig rig;
    ASSERT_TRUE(rig.server.Call([&rig] {
      rig.target->SetHz(Hz(7074000), [](const SetResult&) { throw std::runtime_error("reply lost"); });
      rig.target->SetHz(Hz(10136000), [](const SetResult&) { throw 42; });
    }));
    rig.Round();
    ASSERT_EQ(rig.window.tuned.size(), 2u);
    const RemoteTuning::TransferListener listener = rig.window.listener;
    if (detached) rig.target->Detach();
    for (const RetuneEngine::Ticket ticket : {1u, 2u}) {
      TransferReport report;
      report.ticket = ticket;
      listener(report);
    }
    ASSERT_TRUE(rig.server.Sync());
    rig.queue.Turn();
    if (detached) {
      EXPECT_TRUE(rig.window.notes.empty());
    } else {
      EXPECT_EQ(rig.window.notes, (std::vector<std::string>{InternalErrorText("reply lost"),
                                                            UnknownInternalErrorText()}));
    }
    EXPECT_EQ(rig.target->pendingSets(), 0u);
    EXPECT_TRUE(rig.AllOnTheWindowsThread());
  }
}

}  // namespace
}  // namespace ics307
