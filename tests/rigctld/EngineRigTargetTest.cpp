// The chip behind `ics307 serve`: sets go to the retune engine's worker and
// are answered on this thread when their transfer has ended, or at once when
// a newer request took their place; clients are answered meanwhile. Where the
// order matters a gate in the port holds a transfer until the test lets go;
// nothing here depends on how long anything takes.
#include "rigctld/EngineRigTarget.h"

#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "GatedPort.h"
#include "LoopbackClient.h"
#include "serial/PortFactory.h"
#include "chip/ProgrammingWord.h"
#include "link/RecordingPort.h"
#include "link/Ics307Emulator.h"
#include "rigctld/AsioPoster.h"
#include "rigctld/RigctlServer.h"
#include "chip/FindDividers.h"
#include "chip/DialMapping.h"
#include "chip/Multiplier.h"
#include "chip/Offset.h"
#include "chip/TunedRequest.h"

namespace ics307 {
namespace {

using Outcome = SetResult::Outcome;

// The server's loop, turned by this thread: the target's answers come on it.
struct ServerLoop {
  ServerLoop() {
    LoopbackClient::TurnWith([this] { Turn(); });
  }
  ~ServerLoop() { LoopbackClient::TurnWith({}); }
  void Turn() {
    io.restart();
    io.poll();
  }
  // Turns the loop until `done` holds; the guard only stops a hang, the
  // wait ends as soon as the condition does.
  bool TurnUntil(const std::function<bool()>& done) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > guard) return false;
      Turn();
      std::this_thread::yield();
    }
    return true;
  }

  asio::io_context io;
  AsioPoster poster{io};
};

std::uint32_t WordFor(int khz) { return WordValue(MakeProgrammingWord(FindDividers(khz))); }

struct Answer {
  int khz;
  SetResult result;
};

// What the target told, in order, all on this thread.
struct Journal {
  EngineRigTarget::Reports Reports() {
    EngineRigTarget::Reports r;
    r.opened = [this](const OpenReport& o) { opened.push_back(o); };
    r.finished = [this](const TransferReport& t, const SetResult& s, Hz dial) {
      finished.push_back({RoundedToKHz(t.requestHz).count(), s});
      finishedDials.push_back(dial);
    };
    r.superseded = [this](Hz request, Hz dial) {
      superseded.push_back(RoundedToKHz(request).count());
      supersededDials.push_back(dial);
    };
    r.unchanged = [this](const TunedRequest& t, Hz dial) {
      unchanged.push_back(t.requestHz);
      unchangedDials.push_back(dial);
    };
    return r;
  }
  std::vector<OpenReport> opened;
  std::vector<Answer> finished;
  std::vector<int> superseded;  // kHz
  std::vector<Hz> unchanged;  // the search's request of the first of each run
  // The Hz each of those sets was sent with: the dial under a mapping.
  std::vector<Hz> finishedDials;
  std::vector<Hz> supersededDials;
  std::vector<Hz> unchangedDials;
};

// An emulated chip behind a gate, served by an EngineRigTarget whose port is open.
struct GatedChip {
  explicit GatedChip(EngineRigTarget::Tuning tuning = {}) {
    auto gated = std::make_unique<GatedPort>(chip);
    gate = gated.get();
    RetuneEngine::Setup setup;
    setup.readBack = [this] { return chip.ReadBack(); };
    target.Start(std::move(gated), setup, tuning);
    EXPECT_TRUE(loop.TurnUntil([this] { return !journal.opened.empty(); }));
  }
  bool TurnUntil(const std::function<bool()>& done) { return loop.TurnUntil(done); }
  // Asks for `khz` and files its answer.
  void Set(int khz) { SetHz(KHz(khz).hz()); }
  void SetHz(Hz hz) {
    target.SetHz(hz, [this, hz](const SetResult& r) {
      answers.push_back({static_cast<int>(hz.count() / KHz::kHzPerKHz), r});
    });
  }
  // Holds the next transfer at its first line operation.
  void HoldNext(int khz) {
    gate->Arm();
    Set(khz);
    gate->WaitUntilHeld();
  }

  // The target goes first: its shutdown still answers into `answers`.
  ServerLoop loop;
  Ics307Emulator chip;
  Journal journal;
  std::vector<Answer> answers;
  EngineRigTarget target{loop.poster, journal.Reports()};
  GatedPort* gate = nullptr;  // owned by the engine
};

TEST(EngineRigTarget, AnswersEachSetWhenItsTransferHasEndedAndHoldsTheLatchedFrequency) {
  GatedChip c;
  const GatedPort::ReleaseAtExit release(*c.gate);
  c.HoldNext(7074);
  c.Set(3500);
  EXPECT_TRUE(c.answers.empty()) << "nothing is answered inside SetHz";
  EXPECT_EQ(c.target.CurrentHz(), Hz(3500000)) << "the newest set, before its transfer";
  EXPECT_EQ(c.target.pendingSets(), 2u);

  c.gate->Release();
  ASSERT_TRUE(c.TurnUntil([&] { return c.answers.size() == 2; }));
  EXPECT_EQ(c.answers[0].khz, 7074);
  EXPECT_EQ(c.answers[1].khz, 3500);
  for (const Answer& a : c.answers) {
    EXPECT_EQ(a.result.outcome, Outcome::Programmed) << a.khz << ": " << a.result.reason;
  }
  EXPECT_EQ(c.target.CurrentHz(), Hz(3500000));
  EXPECT_EQ(c.chip.latchCount(), 2);
  EXPECT_EQ(c.chip.latchedWord(), WordFor(3500));
  EXPECT_EQ(c.journal.finished.size(), 2u);
  EXPECT_TRUE(c.journal.superseded.empty());
  EXPECT_EQ(c.target.pendingSets(), 0u);
}

// While one transfer is held, each newer set replaces the one waiting, whose
// client is answered at once; the chip gets the first and the last only.
TEST(EngineRigTarget, ANewerSetAnswersTheWaitingOneAtOnceAndTheChipEndsOnTheLast) {
  GatedChip c;
  const GatedPort::ReleaseAtExit release(*c.gate);
  c.HoldNext(3500);
  c.Set(7074);
  c.Set(10100);
  ASSERT_TRUE(c.TurnUntil([&] { return c.answers.size() == 1; }));
  EXPECT_EQ(c.answers[0].khz, 7074);
  EXPECT_EQ(c.answers[0].result.outcome, Outcome::Superseded);
  c.Set(14074);
  ASSERT_TRUE(c.TurnUntil([&] { return c.answers.size() == 2; }));
  EXPECT_EQ(c.answers[1].khz, 10100);
  EXPECT_EQ(c.answers[1].result.outcome, Outcome::Superseded);
  EXPECT_EQ(c.chip.latchCount(), 0) << "the first transfer is still held";

  c.gate->Release();
  ASSERT_TRUE(c.TurnUntil([&] { return c.answers.size() == 4; }));
  EXPECT_EQ(c.answers[2].khz, 3500);
  EXPECT_EQ(c.answers[3].khz, 14074);
  EXPECT_EQ(c.answers[3].result.outcome, Outcome::Programmed);
  EXPECT_EQ(c.chip.latchCount(), 2);
  EXPECT_EQ(c.chip.latchedWord(), WordFor(14074));
  EXPECT_EQ(c.target.CurrentHz(), Hz(14074000));
  EXPECT_EQ(c.journal.superseded, (std::vector<int>{7074, 10100}));
  EXPECT_EQ(c.journal.supersededDials, (std::vector<Hz>{Hz(7074000), Hz(10100000)}));
  EXPECT_EQ(c.journal.finishedDials, (std::vector<Hz>{Hz(3500000), Hz(14074000)}));
}

// Through the server: a client is answered while another one's transfer is
// held, `f` tells the frequency the chip is getting, and the setter hears
// only once its transfer is done.
TEST(EngineRigTarget, ClientsAreAnsweredWhileATransferIsHeld) {
  GatedChip c;
  const GatedPort::ReleaseAtExit release(*c.gate);
  RigctlServer server(c.loop.io, c.target);
  ListenAddress any;
  any.port = 0;
  std::string error;
  ASSERT_TRUE(server.Listen(any, &error)) << error;
  LoopbackClient setter(server.address().port);
  LoopbackClient reader(server.address().port);

  c.gate->Arm();
  setter.Send("F 7074000\nf\n");
  // The server reads the set on this thread; the worker then runs into the gate.
  ASSERT_TRUE(setter.SpinUntil([&] { return c.target.pendingSets() == 1; }));
  c.gate->WaitUntilHeld();
  reader.Send("f\nm\n");
  EXPECT_EQ(reader.Read(17), "7074000\nUSB\n3000\n");
  EXPECT_EQ(setter.TakeReceived(), "") << "the set is answered when its transfer has ended";

  c.gate->Release();
  EXPECT_EQ(setter.Read(15), "RPRT 0\n7074000\n");
  reader.Send("f\n");
  EXPECT_EQ(reader.Read(8), "7074000\n");
}

// A line call that fails part way: RPRT -6's outcome, nothing latched, `f`
// tells the frequency asked for all the same, and the next set programs the chip.
TEST(EngineRigTarget, AFailedTransferKeepsTheFrequencyAndTheNextSetRecovers) {
  ServerLoop loop;
  Ics307Emulator chip;
  auto recording = std::make_unique<RecordingPort>(&chip);
  // The open takes two calls; the 40th of the first transfer fails.
  recording->FailCall(2 + 40, LineFault::DeviceLost, "Input/output error");
  Journal journal;
  EngineRigTarget target(loop.poster, journal.Reports());
  target.Start(std::move(recording), {});
  std::vector<Answer> answers;
  for (int khz : {7074, 3500}) {
    target.SetHz(KHz(khz).hz(), [&answers, khz](const SetResult& r) { answers.push_back({khz, r}); });
    ASSERT_TRUE(loop.TurnUntil([&] { return answers.size() == (khz == 7074 ? 1u : 2u); }));
    if (khz == 7074) {
      EXPECT_EQ(answers[0].result.outcome, Outcome::Failed);
      EXPECT_NE(answers[0].result.reason.find("Input/output error [device lost]"),
                std::string::npos)
          << answers[0].result.reason;
      EXPECT_EQ(target.CurrentHz(), Hz(7074000));
      EXPECT_EQ(chip.latchCount(), 0);
    }
  }
  EXPECT_EQ(answers[1].result.outcome, Outcome::Programmed) << answers[1].result.reason;
  EXPECT_EQ(target.CurrentHz(), Hz(3500000));
  EXPECT_EQ(chip.latchedWord(), WordFor(3500));
  ASSERT_EQ(journal.finished.size(), 2u);
  EXPECT_EQ(journal.finished[0].result.outcome, Outcome::Failed);
}

TEST(EngineRigTarget, APortThatCannotOpenIsReportedAndEverySetFailsWithTheReason) {
  ServerLoop loop;
  PortOptions missing;
  missing.deviceGiven = true;
  missing.device = "/dev/ics307-no-such-device";
  ChosenPort chosen = MakePort(missing);
  RetuneEngine::Setup setup;
  setup.nameOfPort = chosen.name;
  Journal journal;
  EngineRigTarget target(loop.poster, journal.Reports());
  target.Start(std::move(chosen.port), setup);
  ASSERT_TRUE(loop.TurnUntil([&] { return !journal.opened.empty(); }));
  EXPECT_FALSE(journal.opened[0].opened.ok());
  EXPECT_EQ(journal.opened[0].opened.error().fault, LineFault::NoDevice);

  std::vector<Answer> answers;
  target.SetHz(Hz(7074000), [&answers](const SetResult& r) { answers.push_back({7074, r}); });
  ASSERT_TRUE(loop.TurnUntil([&] { return answers.size() == 1; }));
  EXPECT_EQ(answers[0].result.outcome, Outcome::Failed);
  EXPECT_NE(answers[0].result.reason.find("on \"/dev/ics307-no-such-device\" failed"),
            std::string::npos)
      << answers[0].result.reason;
  EXPECT_NE(answers[0].result.reason.find("[no such device]"), std::string::npos);
  EXPECT_EQ(target.CurrentHz(), Hz(7074000)) << "a failed set counts, as a failed start does";
}

// Shutdown lets the held transfer finish and answers it before it returns;
// the set waiting behind it is either sent or dropped, never cut short, and
// a set after the shutdown fails at once.
TEST(EngineRigTarget, ShutdownAnswersTheRunningTransferAndRefusesLaterSets) {
  GatedChip c;
  c.HoldNext(3500);
  c.Set(7000);
  std::thread letGo([&c] { c.gate->Release(); });
  c.target.Shutdown();
  letGo.join();

  ASSERT_GE(c.answers.size(), 1u);
  EXPECT_EQ(c.answers[0].khz, 3500);
  EXPECT_EQ(c.answers[0].result.outcome, Outcome::Programmed);
  const bool secondSent = c.answers.size() == 2;
  if (secondSent) {
    EXPECT_EQ(c.answers[1].result.outcome, Outcome::Programmed);
  }
  EXPECT_EQ(c.chip.latchCount(), secondSent ? 2 : 1);
  EXPECT_EQ(c.chip.latchedWord(), WordFor(secondSent ? 7000 : 3500));
  EXPECT_TRUE(c.chip.faults().empty());

  c.Set(8000);
  ASSERT_EQ(c.answers.back().khz, 8000) << "answered inside SetKHz";
  EXPECT_EQ(c.answers.back().result.outcome, Outcome::Failed);
  EXPECT_EQ(c.answers.back().result.reason, "the server is stopping");
}

TEST(EngineRigTarget, ASetBeforeTheStartFails) {
  ServerLoop loop;
  EngineRigTarget target(loop.poster);
  std::vector<SetResult> results;
  target.SetHz(Hz(7074000), [&results](const SetResult& r) { results.push_back(r); });
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].outcome, Outcome::Failed);
  EXPECT_EQ(target.CurrentHz(), Hz(0));
}

// Radio programs repeat their sets (gpredict while tracking, WSJT-X's probe
// F 10136055 then F 10136000, KLog's double F): a set whose word is the one
// the chip ends on is answered at once, sends nothing and counts for `f`;
// the log hears of the first of each run of them, and a set sent starts a
// new run.
TEST(EngineRigTarget, ASetThatLeavesTheWordAsItIsSendsNothingAndIsToldOncePerRun) {
  GatedChip c;
  c.SetHz(Hz(10136055));
  ASSERT_TRUE(c.TurnUntil([&] { return c.answers.size() == 1; }));
  for (Hz hz : {Hz(10136000), Hz(10136055), Hz(10136400)}) {
    const std::size_t before = c.answers.size();
    c.SetHz(hz);
    EXPECT_EQ(c.answers.size(), before + 1) << "answered inside SetHz";
    EXPECT_EQ(c.answers.back().result.outcome, Outcome::Programmed);
    EXPECT_EQ(c.target.CurrentHz(), hz);
  }
  EXPECT_EQ(c.journal.unchanged, (std::vector<Hz>{Hz(10136000)}));
  c.Set(3500);
  ASSERT_TRUE(c.TurnUntil([&] { return c.journal.finished.size() == 2; }));
  c.Set(3500);
  c.Set(3500);
  EXPECT_EQ(c.journal.unchanged, (std::vector<Hz>{Hz(10136000), Hz(3500000)}));
  EXPECT_EQ(c.chip.latchCount(), 2);
  EXPECT_EQ(c.target.pendingSets(), 0u);
  EXPECT_EQ(c.answers.size(), 7u);
}

// --always-send: for a chip whose power may drop, every set is transferred.
TEST(EngineRigTarget, WithRepeatsSentEverySetIsTransferred) {
  EngineRigTarget::Tuning tuning;
  tuning.repeats = RetuneEngine::Repeats::Send;
  GatedChip c(tuning);
  for (int i = 1; i <= 3; ++i) {
    c.SetHz(Hz(15890035));
    ASSERT_TRUE(c.TurnUntil([&] { return c.answers.size() == static_cast<std::size_t>(i); }));
  }
  EXPECT_EQ(c.chip.latchCount(), 3);
  EXPECT_TRUE(c.journal.unchanged.empty());
  EXPECT_EQ(c.target.CurrentHz(), Hz(15890035));
}

// With fine tuning the Hz of a set go to the fine search as they are; the
// default search gets them rounded to whole kHz.
TEST(EngineRigTarget, TheSearchGetsTheHzWithFineTuningAndWholeKHzWithout) {
  for (const bool fine : {false, true}) {
    SCOPED_TRACE(fine ? "fine" : "default");
    EngineRigTarget::Tuning tuning;
    tuning.mode.fine = fine;
    GatedChip c(tuning);
    EXPECT_EQ(c.target.fineTuning(), fine);
    c.SetHz(Hz(7074501));
    ASSERT_TRUE(c.TurnUntil([&] { return c.answers.size() == 1; }));
    const Hz searched(fine ? 7074501 : 7075000);
    const DividerSetting setting = Tune(searched, tuning.mode).setting;
    EXPECT_EQ(c.chip.latchedWord(), WordValue(MakeProgrammingWord(setting)));
    EXPECT_EQ(c.target.CurrentHz(), Hz(7074501));
  }
}

DialMapping MappingOf(int p, int q, int offsetKHz) {
  const auto made = DialMapping::Make(*Multiplier::Of(p, q), *Offset::Of(KHz(offsetKHz).hz()));
  return std::get<DialMapping>(made);
}

// The row's name, for the test's name.
template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

// Under a mapping a set's Hz are the dial: the chip gets the word of the
// dial's CLK2, rounded as the mode rounds it, `f` reads the dial back, and
// the log hears of the dial beside the CLK2 request.
struct MappedSetRow {
  const char* name;
  int p, q, offsetKHz;
  bool fine;
  std::int64_t dialHz;
  std::int64_t clk2RequestHz;  // what the search is asked
};

class MappedSets : public testing::TestWithParam<MappedSetRow> {};

TEST_P(MappedSets, TheChipGetsTheWordOfTheDialsClk2) {
  const MappedSetRow& row = GetParam();
  EngineRigTarget::Tuning tuning;
  tuning.mode.fine = row.fine;
  tuning.mapping = MappingOf(row.p, row.q, row.offsetKHz);
  GatedChip c(tuning);
  EXPECT_EQ(c.target.mapping().multiplier(), tuning.mapping.multiplier());
  EXPECT_EQ(c.target.mapping().offset(), tuning.mapping.offset());
  c.SetHz(Hz(row.dialHz));
  ASSERT_TRUE(c.TurnUntil([&] { return c.answers.size() == 1; }));
  EXPECT_EQ(c.answers[0].result.outcome, Outcome::Programmed) << c.answers[0].result.reason;
  const DividerSetting setting = Tune(Hz(row.clk2RequestHz), tuning.mode).setting;
  EXPECT_EQ(c.chip.latchedWord(), WordValue(MakeProgrammingWord(setting)));
  EXPECT_EQ(c.target.CurrentHz(), Hz(row.dialHz));
  ASSERT_EQ(c.journal.finishedDials, (std::vector<Hz>{Hz(row.dialHz)}));
  EXPECT_EQ(c.journal.finished[0].khz, RoundedToKHz(Hz(row.clk2RequestHz)).count());
}

INSTANTIATE_TEST_SUITE_P(
    Mappings, MappedSets,
    testing::Values(
        MappedSetRow{"HighSide", 1, 1, 9000, false, 7074000, 16074000},
        MappedSetRow{"HighSideFine", 1, 1, 9000, true, 7074001, 16074001},
        MappedSetRow{"LowSide", 1, 1, -9000, false, 14074400, 5074000},
        MappedSetRow{"Inverted", -1, 1, -9000, false, 3573000, 5427000},
        MappedSetRow{"InvertedFine", -1, 1, -9000, true, 3573123, 5426877},
        // 4 x 7074.5 kHz is 28298 kHz exactly; 4 x 7074.125 kHz is 28296.5, to even.
        MappedSetRow{"Times4", 4, 1, 0, false, 7074500, 28298000},
        MappedSetRow{"Times4HalfToEven", 4, 1, 0, false, 7074125, 28296000},
        MappedSetRow{"Times4WithOffset", 4, 1, -12, false, 7074000, 28248000},
        // A third of a Hz: 7000001 / 3 = 2333333.67 Hz, the nearest whole Hz.
        MappedSetRow{"ThirdFine", 1, 3, 0, true, 7000001, 2333334},
        // A dial far above 2^31 Hz: 1/1000 of 20 GHz is 20000 kHz.
        MappedSetRow{"Prescaler1000", 1, 1000, 0, false, 20000000000, 20000000}),
    RowName<MappedSetRow>);

// A dial outside the range never reaches the engine: the session refuses it
// first, and a set that comes around it (the start frequency) fails with
// the mapping's reason and programs nothing.
TEST(EngineRigTarget, ADialOutsideTheRangeFailsAndProgramsNothing) {
  EngineRigTarget::Tuning tuning;
  tuning.mapping = MappingOf(1, 1, 9000);
  GatedChip c(tuning);
  c.SetHz(Hz(7074000));
  ASSERT_TRUE(c.TurnUntil([&] { return c.answers.size() == 1; }));
  c.SetHz(Hz(21000001));
  ASSERT_EQ(c.answers.size(), 2u) << "answered inside SetHz";
  EXPECT_EQ(c.answers[1].result.outcome, Outcome::Failed);
  EXPECT_NE(c.answers[1].result.reason.find("dial 21000.001 kHz lies outside the dial range"),
            std::string::npos)
      << c.answers[1].result.reason;
  EXPECT_EQ(c.chip.latchCount(), 1);
  EXPECT_EQ(c.target.CurrentHz(), Hz(7074000)) << "a refused dial does not count";
}

// Repeats and replaced sets are told with their dials as well.
TEST(EngineRigTarget, UnderAMappingTheLogHearsTheDialOfEveryReport) {
  EngineRigTarget::Tuning tuning;
  tuning.mapping = MappingOf(4, 1, 0);
  GatedChip c(tuning);
  const GatedPort::ReleaseAtExit release(*c.gate);
  c.gate->Arm();
  c.SetHz(Hz(3500000));
  c.gate->WaitUntilHeld();
  c.SetHz(Hz(3600000));
  c.SetHz(Hz(3700000));
  ASSERT_TRUE(c.TurnUntil([&] { return c.answers.size() == 1; }));
  c.gate->Release();
  ASSERT_TRUE(c.TurnUntil([&] { return c.answers.size() == 3; }));
  EXPECT_EQ(c.journal.superseded, (std::vector<int>{14400}));
  EXPECT_EQ(c.journal.supersededDials, (std::vector<Hz>{Hz(3600000)}));
  EXPECT_EQ(c.journal.finishedDials, (std::vector<Hz>{Hz(3500000), Hz(3700000)}));
  // 3700000.1 Hz is not a whole Hz; 3700100 Hz maps to 14800.4 kHz, the same word.
  c.SetHz(Hz(3700100));
  EXPECT_EQ(c.journal.unchanged, (std::vector<Hz>{Hz(14800000)}));
  EXPECT_EQ(c.journal.unchangedDials, (std::vector<Hz>{Hz(3700100)}));
  EXPECT_EQ(c.target.CurrentHz(), Hz(3700100));
}

}  // namespace
}  // namespace ics307
