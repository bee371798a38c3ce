// The engine on the emulated chip: it opens and transfers on its own thread,
// a burst ends on its last request with no backlog behind it, every word
// that reaches the chip is whole, a failure at any call of a transfer latches
// nothing and the next request recovers, and shutdown lets the running
// transfer finish. Nothing here depends on how long anything takes: where the
// order matters, a gate in the port holds a transfer until the test lets go.
#include "engine/RetuneEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "GatedPort.h"
#include "LatencyPort.h"
#include "PortWatch.h"
#include "WatchedPort.h"
#include "link/ForwardingPort.h"
#include "link/LinePort.h"
#include "link/LineTransfer.h"
#include "chip/ProgrammingWord.h"
#include "link/RecordingPort.h"
#include "link/Ics307Emulator.h"
#include "chip/FindDividers.h"
#include "chip/RequestRange.h"
#include "chip/TunedRequest.h"

namespace ics307 {
namespace {

using std::chrono::microseconds;

constexpr std::size_t kTransferCalls = static_cast<std::size_t>(kCallsPerTransfer);
constexpr std::size_t kOpenCalls = 2;  // OPENCOM, TIMEINIT

std::uint32_t WordFor(int request) { return WordValue(MakeProgrammingWord(FindDividers(request))); }

// A request of `khz`, worked out as the window does before it submits it.
// One outside the range is left unsearched: the engine refuses it unseen.
TunedRequest Request(int khz) {
  if (!IsValidRequest(KHz(khz))) {
    TunedRequest outside;
    outside.requestHz = KHz(khz).hz();
    return outside;
  }
  return Tune(KHz(khz).hz(), TuningMode{});
}

// What the callbacks were told, in order, and on which threads.
class Journal {
 public:
  RetuneEngine::Callbacks Callbacks() {
    RetuneEngine::Callbacks c;
    c.opened = [this](const OpenReport& r) { Note([&] { opened_ = r; }); };
    c.started = [this](Hz request) {
      Note([&] { started_.push_back(RoundedToKHz(request).count()); });
    };
    c.finished = [this](const TransferReport& r) { Note([&] { finished_.push_back(r); }); };
    return c;
  }
  std::optional<OpenReport> opened() const { return Locked(opened_); }
  std::vector<int> started() const { return Locked(started_); }
  std::vector<TransferReport> finished() const { return Locked(finished_); }
  std::set<std::thread::id> threads() const { return Locked(threads_); }

 private:
  template <typename Change>
  void Note(Change&& change) {
    const std::lock_guard lock(mutex_);
    threads_.insert(std::this_thread::get_id());
    change();
  }
  template <typename T>
  T Locked(const T& value) const {
    const std::lock_guard lock(mutex_);
    return value;
  }

  mutable std::mutex mutex_;
  std::optional<OpenReport> opened_;
  std::vector<int> started_;  // kHz
  std::vector<TransferReport> finished_;
  std::set<std::thread::id> threads_;
};

RetuneEngine::Setup SetupFor(Journal& journal, const Ics307Emulator* chip = nullptr) {
  RetuneEngine::Setup setup;
  setup.callbacks = journal.Callbacks();
  if (chip != nullptr) setup.readBack = [chip] { return chip->ReadBack(); };
  return setup;
}

// The word each recorded transfer would latch in a fresh chip, and whether
// any of them broke the protocol; the calls start after the open.
struct Decoded {
  std::vector<std::uint32_t> words;
  bool faulty = false;
};
Decoded DecodeTransfers(const std::vector<LineCall>& calls) {
  Decoded decoded;
  for (std::size_t at = kOpenCalls; at + kTransferCalls <= calls.size(); at += kTransferCalls) {
    Ics307Emulator fresh;
    for (std::size_t i = at; i < at + kTransferCalls; ++i) {
      const LineCall& c = calls[i];
      const int level = static_cast<int>(c.value);
      if (c.op == LineOp::DELAY) (void)fresh.DELAY(c.value);
      if (c.op == LineOp::TXD) (void)fresh.TXD(level);
      if (c.op == LineOp::RTS) (void)fresh.RTS(level);
      if (c.op == LineOp::DTR) (void)fresh.DTR(level);
    }
    decoded.faulty = decoded.faulty || !fresh.faults().empty() || fresh.latchCount() != 1;
    if (fresh.latchedWord()) decoded.words.push_back(*fresh.latchedWord());
  }
  return decoded;
}

TEST(RetuneEngine, OpensOnItsOwnThreadUsesThePortFromThereOnlyAndReleasesItThere) {
  Ics307Emulator chip;
  auto watch = std::make_shared<PortWatch>();
  Journal journal;
  std::thread::id readOn;
  RetuneEngine::Setup setup = SetupFor(journal);
  setup.readBack = [&] {
    readOn = std::this_thread::get_id();
    return chip.ReadBack();
  };
  setup.nameOfPort = [] { return std::string("/dev/ttyUSB0"); };
  {
    RetuneEngine engine(std::make_unique<WatchedPort>(chip, watch), setup);
    engine.WaitForIdle();
    const std::vector<LineCall> opening = {{LineOp::OPENCOM, 0.0, "COM1:"},
                                           {LineOp::TIMEINIT, 0.0, {}}};
    EXPECT_EQ(watch->calls(), opening);
    const auto opened = journal.opened();
    ASSERT_TRUE(opened.has_value());
    EXPECT_TRUE(opened->ok());
    EXPECT_EQ(opened->portName, "/dev/ttyUSB0");
    ASSERT_TRUE(opened->chip.has_value());
    EXPECT_FALSE(opened->chip->latchedWord.has_value());

    ASSERT_TRUE(engine.Submit(Request(3500)));
    engine.WaitForIdle();
    EXPECT_EQ(chip.latchedWord(), WordFor(3500));
    EXPECT_EQ(engine.progress().sent, KHz(3500).hz());
  }
  const std::set<std::thread::id> callers = watch->callingThreads();
  ASSERT_EQ(callers.size(), 1u);
  const std::thread::id worker = *callers.begin();
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_EQ(watch->destroyedOn(), worker);
  EXPECT_EQ(readOn, worker);
  EXPECT_EQ(journal.threads(), callers);
}

// The first transfer is held at its first line operation while 29 more
// requests arrive: they replace each other, so exactly one transfer follows,
// with the last of them.
TEST(RetuneEngine, RequestsArrivingDuringATransferCollapseIntoTheLastOne) {
  Ics307Emulator chip;
  auto watch = std::make_shared<PortWatch>();
  auto watched = std::make_unique<WatchedPort>(chip, watch);
  auto gated = std::make_unique<GatedPort>(std::move(watched));
  GatedPort& gate = *gated;
  Journal journal;
  RetuneEngine engine(std::move(gated), SetupFor(journal, &chip));
  const GatedPort::ReleaseAtExit release(gate);
  engine.WaitForIdle();

  gate.Arm();
  ASSERT_TRUE(engine.Submit(Request(2001)));
  gate.WaitUntilHeld();
  for (int request = 2002; request <= 2030; ++request) ASSERT_TRUE(engine.Submit(Request(request)));
  EXPECT_EQ(engine.progress().submitted, KHz(2030).hz());
  EXPECT_FALSE(engine.progress().idle);
  gate.Release();
  engine.WaitForIdle();

  EXPECT_EQ(journal.started(), (std::vector<int>{2001, 2030}));
  const std::vector<TransferReport> finished = journal.finished();
  ASSERT_EQ(finished.size(), 2u);
  for (const TransferReport& r : finished) EXPECT_TRUE(r.ok()) << r.requestHz.count();
  EXPECT_EQ(finished.back().requestHz, KHz(2030).hz());
  EXPECT_EQ(finished.back().setting, FindDividers(2030));
  ASSERT_TRUE(finished.back().chip.has_value());
  EXPECT_EQ(finished.back().chip->latchedWord, WordFor(2030));
  const Decoded decoded = DecodeTransfers(watch->calls());
  EXPECT_EQ(decoded.words, (std::vector<std::uint32_t>{WordFor(2001), WordFor(2030)}));
  EXPECT_FALSE(decoded.faulty);
  EXPECT_TRUE(chip.faults().empty());
  EXPECT_EQ(chip.latchedWord(), WordFor(2030));
  EXPECT_EQ(engine.progress().sent, KHz(2030).hz());
  EXPECT_TRUE(engine.progress().idle);
}

// Tickets number the accepted requests in order. A request that replaces a
// waiting one names it at once; that one never gets a transfer, and each
// report carries the ticket of the request it sent.
TEST(RetuneEngine, TicketsTellWhichRequestEachTransferSentAndWhichOneWasReplaced) {
  Ics307Emulator chip;
  auto gated = std::make_unique<GatedPort>(chip);
  GatedPort& gate = *gated;
  Journal journal;
  RetuneEngine engine(std::move(gated), SetupFor(journal, &chip));
  const GatedPort::ReleaseAtExit release(gate);
  engine.WaitForIdle();

  struct Row {
    int request;
    RetuneEngine::Ticket ticket;
    RetuneEngine::Ticket replaced;
  };
  // The first is held at its first line operation; the others come meanwhile.
  const std::vector<Row> rows = {
      {3500, 1, 0}, {7000, 2, 0}, {1999, 0, 0}, {7001, 3, 2}, {30001, 0, 0}, {7002, 4, 3},
  };
  gate.Arm();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.request);
    const RetuneEngine::Submission s = engine.SubmitTracked(Request(row.request));
    EXPECT_EQ(s.ticket, row.ticket);
    EXPECT_EQ(s.replaced, row.replaced);
    if (row.ticket == 1) gate.WaitUntilHeld();
  }
  gate.Release();
  engine.WaitForIdle();

  const std::vector<TransferReport> finished = journal.finished();
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[0].ticket, 1u);
  EXPECT_EQ(finished[0].requestHz, KHz(3500).hz());
  EXPECT_EQ(finished[1].ticket, 4u);
  EXPECT_EQ(finished[1].requestHz, KHz(7002).hz());
  EXPECT_EQ(chip.latchedWord(), WordFor(7002));
  // Nothing waits once the engine is idle, so the next one replaces nothing.
  const RetuneEngine::Submission next = engine.SubmitTracked(Request(8000));
  EXPECT_EQ(next.ticket, 5u);
  EXPECT_EQ(next.replaced, 0u);
}

// A request whose word the chip ends on already, submitted with
// Repeats::Skip, is not taken: the word compared is the waiting request's,
// else the running transfer's, else the one latched last without failure.
// Whether sent or not, the chip ends on the word asked for.
struct RepeatRig {
  RepeatRig() { engine.WaitForIdle(); }
  // Holds the next transfer, of `khz`, at its first line operation.
  void Hold(int khz) {
    gate.Arm();
    ASSERT_TRUE(engine.Submit(Request(khz)));
    gate.WaitUntilHeld();
  }
  void Programmed(int khz) {
    ASSERT_TRUE(engine.Submit(Request(khz)));
    engine.WaitForIdle();
  }

  Ics307Emulator chip;
  RecordingPort recording{&chip};
  GatedPort gate{recording};
  Journal journal;
  RetuneEngine engine{gate, SetupFor(journal, &chip)};
  GatedPort::ReleaseAtExit release{gate};  // first gone: the engine's shutdown waits for nothing
};

struct RepeatRow {
  const char* name;
  std::function<void(RepeatRig&)> before;
  int repeat;  // kHz, submitted with Repeats::Skip
  bool unchanged;
  int transfers;  // in all, once idle
};

TEST(RetuneEngine, ARequestForTheWordTheChipEndsOnIsNotTakenWhenRepeatsAreSkipped) {
  const std::vector<RepeatRow> rows = {
      {"nothing sent yet", [](RepeatRig&) {}, 3500, false, 1},
      {"the word latched last", [](RepeatRig& r) { r.Programmed(3500); }, 3500, true, 1},
      {"another word than the one latched", [](RepeatRig& r) { r.Programmed(3500); }, 7000, false, 2},
      {"the running transfer's word", [](RepeatRig& r) { r.Hold(3500); }, 3500, true, 1},
      {"the waiting request's word",
       [](RepeatRig& r) {
         r.Hold(3500);
         ASSERT_TRUE(r.engine.Submit(Request(7000)));
       },
       7000, true, 2},
      {"the running word while another waits: it replaces the waiting one",
       [](RepeatRig& r) {
         r.Hold(3500);
         ASSERT_TRUE(r.engine.Submit(Request(7000)));
       },
       3500, false, 2},
      {"the word of a transfer that failed",
       [](RepeatRig& r) {
         r.recording.FailCall(10, LineFault::DeviceLost, "Input/output error");
         r.Programmed(3500);
       },
       3500, false, 2},
  };
  for (const RepeatRow& row : rows) {
    SCOPED_TRACE(row.name);
    RepeatRig rig;
    row.before(rig);
    const RetuneEngine::Submission s =
        rig.engine.SubmitTracked(Request(row.repeat), RetuneEngine::Repeats::Skip);
    EXPECT_EQ(s.unchanged, row.unchanged);
    EXPECT_EQ(s.ticket == 0, row.unchanged);
    if (row.unchanged) {
      EXPECT_EQ(s.replaced, 0u);
    }
    rig.gate.Release();
    rig.engine.WaitForIdle();
    EXPECT_EQ(static_cast<int>(rig.journal.finished().size()), row.transfers);
    EXPECT_EQ(rig.chip.latchedWord(), WordFor(row.repeat));
  }
}

// Passes every call on to the emulated chip, but once told sends the next
// data level inverted: every line call succeeds and the chip latches
// another word, as a line that loses a bit would.
class BitFlippingPort : public ForwardingPort {
 public:
  explicit BitFlippingPort(Ics307Emulator& chip) : ForwardingPort(chip) {}
  std::atomic<bool> flipNext{false};
  LineStatus TXD(int level) override { return ForwardingPort::TXD(flipNext.exchange(false) ? 1 - level : level); }
};

// A transfer whose line calls all worked but whose chip, read back, latched
// another word leaves no word latched: the same request is sent again.
TEST(RetuneEngine, AWordTheChipReadBackDidNotLatchIsSentAgain) {
  Ics307Emulator chip;
  BitFlippingPort port(chip);
  Journal journal;
  RetuneEngine engine(port, SetupFor(journal, &chip));
  engine.WaitForIdle();
  port.flipNext = true;
  ASSERT_TRUE(engine.Submit(Request(3500)));
  engine.WaitForIdle();
  ASSERT_TRUE(journal.finished().at(0).ok());
  ASSERT_NE(chip.latchedWord(), WordFor(3500));

  const RetuneEngine::Submission again = engine.SubmitTracked(Request(3500), RetuneEngine::Repeats::Skip);
  EXPECT_FALSE(again.unchanged);
  EXPECT_NE(again.ticket, 0u);
  engine.WaitForIdle();
  EXPECT_EQ(chip.latchedWord(), WordFor(3500));
  EXPECT_TRUE(engine.SubmitTracked(Request(3500), RetuneEngine::Repeats::Skip).unchanged);
}

// Repeats::Send, the window's own changes: the word goes out every time.
TEST(RetuneEngine, ARequestForTheLatchedWordIsSentWhenRepeatsAreSent) {
  RepeatRig rig;
  rig.Programmed(3500);
  const RetuneEngine::Submission s = rig.engine.SubmitTracked(Request(3500));
  EXPECT_NE(s.ticket, 0u);
  EXPECT_FALSE(s.unchanged);
  rig.engine.WaitForIdle();
  EXPECT_EQ(rig.chip.latchCount(), 2);
}

// Requests as fast as a caller can make them, on ports whose line changes
// cost nothing, a little, and as much as a USB adapter's: however many get
// through, they go in the order asked, each whole, and the last one last.
class FreeRunningBurst : public testing::TestWithParam<int> {};

TEST_P(FreeRunningBurst, EndsOnTheLastRequestWithEveryWordWhole) {
  Ics307Emulator chip;
  LatencyPort slow(chip, microseconds(GetParam()));
  auto watch = std::make_shared<PortWatch>();
  Journal journal;
  RetuneEngine engine(std::make_unique<WatchedPort>(slow, watch), SetupFor(journal, &chip));
  for (int request = 2001; request <= 2030; ++request) ASSERT_TRUE(engine.Submit(Request(request)));
  engine.WaitForIdle();

  const std::vector<int> started = journal.started();
  ASSERT_FALSE(started.empty());
  EXPECT_EQ(started.back(), 2030);
  for (std::size_t i = 1; i < started.size(); ++i) EXPECT_LT(started[i - 1], started[i]);
  const Decoded decoded = DecodeTransfers(watch->calls());
  ASSERT_EQ(decoded.words.size(), started.size());
  for (std::size_t i = 0; i < started.size(); ++i) EXPECT_EQ(decoded.words[i], WordFor(started[i]));
  EXPECT_FALSE(decoded.faulty);
  EXPECT_EQ(chip.latchCount(), static_cast<int>(started.size()));
  EXPECT_TRUE(chip.faults().empty());
  EXPECT_EQ(chip.latchedWord(), WordFor(2030));
  EXPECT_EQ(watch->callingThreads().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LatencyPerLineChangeUs, FreeRunningBurst, testing::Values(0, 300, 1000));

// Call k of a transfer fails: the report names that call's operation, the
// chip latches nothing unless the failure came after the latching rise of
// DTR, and the next request programs the chip.
class FailingCall : public testing::TestWithParam<int> {};

TEST_P(FailingCall, IsReportedAndTheNextRequestRecovers) {
  const auto k = static_cast<std::size_t>(GetParam());
  Ics307Emulator chip;
  RecordingPort port(&chip);
  Journal journal;
  RetuneEngine engine(port, SetupFor(journal, &chip));
  engine.WaitForIdle();
  port.ClearCalls();

  port.FailCall(k, LineFault::DeviceLost, "Input/output error");
  ASSERT_TRUE(engine.Submit(Request(2001)));
  engine.WaitForIdle();
  ASSERT_EQ(port.calls().size(), k);  // nothing after the failure
  const LineCall failed = port.calls().back();
  std::vector<TransferReport> finished = journal.finished();
  ASSERT_EQ(finished.size(), 1u);
  ASSERT_FALSE(finished[0].transfer.ok());
  EXPECT_EQ(finished[0].transfer.error().operation, LineOpName(failed.op));
  EXPECT_EQ(finished[0].transfer.error().fault, LineFault::DeviceLost);
  EXPECT_FALSE(engine.progress().sent.has_value());
  const bool afterTheLatch = k == kTransferCalls;  // only the last pause follows DTR's rise
  EXPECT_EQ(chip.latchCount(), afterTheLatch ? 1 : 0);

  ASSERT_TRUE(engine.Submit(Request(2011)));
  engine.WaitForIdle();
  finished = journal.finished();
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_TRUE(finished[1].ok());
  EXPECT_EQ(chip.latchedWord(), WordFor(2011));
  EXPECT_EQ(engine.progress().sent, KHz(2011).hz());
  // A frame broken off with DTR low leaves bits in the shift register that
  // the next word pushes out; the chip counts them, and nothing else.
  for (const ProtocolFault& f : chip.faults()) EXPECT_EQ(f.kind, ProtocolFault::Kind::BitCount);
}

INSTANTIATE_TEST_SUITE_P(EveryCallOfATransfer, FailingCall,
                         testing::Range(1, kCallsPerTransfer + 1));

// A port with a bug that throws: the worker survives and says what was thrown.
class ThrowingPort : public ForwardingPort {
 public:
  explicit ThrowingPort(Ics307Emulator& chip) : ForwardingPort(chip) {}
  std::atomic<bool> throwing{true};

 private:
  LineStatus Pass(const LineCall& call) override {
    LineStatus s = Forward(call);
    if (throwing) throw std::runtime_error("backend broke");
    return s;
  }
};

TEST(RetuneEngine, WhatThePortThrowsIsReportedAndTheWorkerGoesOn) {
  Ics307Emulator chip;
  ThrowingPort port(chip);
  Journal journal;
  RetuneEngine engine(port, SetupFor(journal));
  engine.WaitForIdle();
  ASSERT_TRUE(journal.opened().has_value());
  EXPECT_EQ(journal.opened()->thrown, std::optional<std::string>("backend broke"));
  EXPECT_FALSE(journal.opened()->ok());

  ASSERT_TRUE(engine.Submit(Request(3500)));
  engine.WaitForIdle();
  ASSERT_EQ(journal.finished().size(), 1u);
  EXPECT_EQ(journal.finished()[0].thrown, std::optional<std::string>("backend broke"));
  EXPECT_FALSE(journal.finished()[0].ok());

  port.throwing = false;
  ASSERT_TRUE(engine.Submit(Request(7000)));
  engine.WaitForIdle();
  ASSERT_EQ(journal.finished().size(), 2u);
  EXPECT_TRUE(journal.finished()[1].ok());
  EXPECT_EQ(chip.latchedWord(), WordFor(7000));
}

// Shutdown while a transfer is held and another request waits: the running
// transfer is let finish whole, the waiting request is dropped, and the port
// is destroyed on the worker after that transfer, before Shutdown returns.
TEST(RetuneEngine, ShutdownFinishesTheRunningTransferAndDropsTheWaitingOne) {
  Ics307Emulator chip;
  auto watch = std::make_shared<PortWatch>();
  auto gated = std::make_unique<GatedPort>(std::make_unique<WatchedPort>(chip, watch));
  GatedPort& gate = *gated;
  Journal journal;
  RetuneEngine engine(std::move(gated), SetupFor(journal));
  engine.WaitForIdle();

  gate.Arm();
  ASSERT_TRUE(engine.Submit(Request(3500)));
  gate.WaitUntilHeld();
  ASSERT_TRUE(engine.Submit(Request(7000)));
  auto shutdown = std::async(std::launch::async, [&] { engine.Shutdown(); });
  // Shutdown has begun once the engine refuses new requests.
  while (engine.Submit(Request(8000))) std::this_thread::yield();
  EXPECT_FALSE(watch->destroyedOn().has_value());
  gate.Release();
  shutdown.get();

  EXPECT_EQ(journal.started(), std::vector<int>{3500});
  ASSERT_EQ(journal.finished().size(), 1u);
  EXPECT_TRUE(journal.finished()[0].ok());
  EXPECT_EQ(watch->calls().size(), kOpenCalls + kTransferCalls);
  EXPECT_EQ(chip.latchedWord(), WordFor(3500));
  ASSERT_TRUE(watch->destroyedOn().has_value());
  EXPECT_EQ(watch->callingThreads(), std::set<std::thread::id>{*watch->destroyedOn()});
  EXPECT_FALSE(engine.Submit(Request(3500)));
  engine.WaitForIdle();  // returns at once after the end
  engine.Shutdown();     // and so does a second shutdown
}

TEST(RetuneEngine, RefusesRequestsOutsideTheRangeAndSendsNothingForThem) {
  Ics307Emulator chip;
  RecordingPort port(&chip);
  RetuneEngine engine(port, {});
  for (int request : {1999, 30001, -1, 0}) EXPECT_FALSE(engine.Submit(Request(request))) << request;
  engine.WaitForIdle();
  EXPECT_EQ(port.calls().size(), kOpenCalls);
  EXPECT_FALSE(engine.progress().submitted.has_value());
  EXPECT_TRUE(engine.Submit(Request(2000)));
  EXPECT_TRUE(engine.Submit(Request(30000)));
  engine.WaitForIdle();
  EXPECT_EQ(chip.latchedWord(), WordFor(30000));
}

// A callback that throws does not stop the worker; progress() tells what it threw.
TEST(RetuneEngine, ACallbackThatThrowsIsKeptAndTheWorkGoesOn) {
  Ics307Emulator chip;
  RetuneEngine::Setup setup;
  setup.callbacks.finished = [](const TransferReport&) { throw std::runtime_error("window gone"); };
  RetuneEngine engine(chip, setup);
  ASSERT_TRUE(engine.Submit(Request(3500)));
  engine.WaitForIdle();
  ASSERT_TRUE(engine.Submit(Request(7000)));
  engine.WaitForIdle();
  EXPECT_EQ(chip.latchCount(), 2);
  EXPECT_EQ(engine.progress().callbackFailure, std::optional<std::string>("window gone"));
}

}  // namespace
}  // namespace ics307
