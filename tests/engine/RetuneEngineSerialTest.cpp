// The engine on the real serial backend, on a pseudo-terminal that the
// preloaded modem-line interposer gives RTS, DTR and TXD, each setting made
// as slow as through a USB adapter where a test says so. The line settings it
// logs are replayed into the chip emulator with their real timing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FakeModemLines.h"
#include "LineLog.h"
#include "LineSettingsMade.h"
#include "PortWatch.h"
#include "WatchedPort.h"
#include "link/LineTransfer.h"
#include "chip/ProgrammingWord.h"
#include "link/Ics307Emulator.h"
#include "serial/SerialLinePort.h"
#include "chip/FindDividers.h"
#include "chip/TunedRequest.h"
#include "engine/RetuneEngine.h"

namespace ics307 {
namespace {

constexpr int kAdapterLatencyUs = 1000;  // one line change through an FTDI adapter on Linux

std::uint32_t WordFor(int request) { return WordValue(MakeProgrammingWord(FindDividers(request))); }

// A request of `khz` worked out in the default mode, as the window submits it.
TunedRequest Request(int khz) { return Tune(KHz(khz).hz(), TuningMode{}); }

using Latches = LineLog::Latches;
Latches ReplayLatches(const LineLog& log) { return log.ReplayIntoFreshChip(); }

// The engine on a serial port on the fake lines, every call watched.
struct SerialEngine {
  explicit SerialEngine(const FakeModemLines& lines)
      : watch(std::make_shared<PortWatch>()),
        engine(std::make_unique<WatchedPort>(std::make_unique<SerialLinePort>(lines.device()), watch),
               Setup()) {
    engine.WaitForIdle();
  }
  RetuneEngine::Setup Setup() {
    RetuneEngine::Setup setup;
    setup.callbacks.finished = [this](const TransferReport& r) {
      const std::lock_guard lock(mutex);
      reports.push_back(r);
    };
    return setup;
  }
  std::vector<TransferReport> finished() {
    const std::lock_guard lock(mutex);
    return reports;
  }
  TransferReport Send(int request) {
    EXPECT_TRUE(engine.Submit(Request(request)));
    engine.WaitForIdle();
    return finished().back();
  }

  std::shared_ptr<PortWatch> watch;
  std::mutex mutex;
  std::vector<TransferReport> reports;
  RetuneEngine engine;
};

// Two transfers on an open port: only real level changes reach the lines
// (the first setting of each line after the open, then every change), and
// the chip still latches both words whole.
class LevelSkip : public testing::TestWithParam<int> {};

TEST_P(LevelSkip, OnlyRealLevelChangesReachTheLinesAndTheWordsStayWhole) {
  const int request = GetParam();
  FakeModemLines lines;
  ASSERT_TRUE(lines.ok());
  lines.Apply();
  SerialEngine e(lines);
  ASSERT_TRUE(e.Send(request).ok());
  ASSERT_TRUE(e.Send(3500).ok());

  const LineLog log = lines.TakeLog();
  EXPECT_EQ(static_cast<int>(log.events().size()), LineSettingsMade(e.watch->calls()));
  EXPECT_LT(log.events().size(), std::size_t{2 * kLineSettingsPerTransfer});
  const Latches latches = ReplayLatches(log);
  EXPECT_FALSE(latches.faulty);
  EXPECT_EQ(latches.words, (std::vector<std::uint32_t>{WordFor(request), WordFor(3500)}));
  EXPECT_GE(log.ShortestSetupNs(), 100'000);
}

INSTANTIATE_TEST_SUITE_P(WorkedRequests, LevelSkip,
                         testing::Values(2000, 2017, 3500, 7000, 15001, 30000));

// After a failure the port is opened again, and nothing is known then of the
// levels: the first setting of each line is made even where the level would
// be the one last set before the failure.
TEST(RetuneEngineSerial, AfterAReopenTheFirstSettingOfEachLineIsMadeAgain) {
  FakeModemLines lines;
  ASSERT_TRUE(lines.ok());
  lines.Apply();
  SerialEngine e(lines);
  const int fresh = LineSettingsMade(TransferCalls(3500));
  ASSERT_TRUE(e.Send(3500).ok());
  EXPECT_EQ(static_cast<int>(lines.TakeLog().events().size()), fresh);
  // The same word again on the port left open: its first data bit is 0, as
  // TXD already is, so that setting is skipped.
  ASSERT_TRUE(e.Send(3500).ok());
  const int onTheOpenPort = static_cast<int>(lines.TakeLog().events().size());
  EXPECT_LT(onTheOpenPort, fresh);

  lines.Apply(1);  // DTR's fall at the start of the next transfer fails: the port closes
  EXPECT_EQ(e.Send(3500).transfer.error().fault, LineFault::DeviceLost);
  (void)lines.TakeLog();
  lines.Apply();
  ASSERT_TRUE(e.Send(3500).ok());
  const LineLog log = lines.TakeLog();
  EXPECT_EQ(static_cast<int>(log.events().size()), fresh);
  EXPECT_EQ(ReplayLatches(log).words, std::vector<std::uint32_t>{WordFor(3500)});
}

// Each line setting the transfer makes fails in turn, through a slow
// adapter: the engine reports it, the chip latches nothing, and the next
// request programs it.
TEST(RetuneEngineSerial, AFaultAtAnyLineSettingLatchesNothingAndTheNextRequestRecovers) {
  const int made = LineSettingsMade(TransferCalls(2001));
  ASSERT_LT(made, kLineSettingsPerTransfer);
  for (int k = 1; k <= made; ++k) {
    SCOPED_TRACE("line setting " + std::to_string(k));
    FakeModemLines lines;
    ASSERT_TRUE(lines.ok());
    lines.Apply(k, kAdapterLatencyUs);
    SerialEngine e(lines);
    const TransferReport failed = e.Send(2001);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.transfer.error().fault, LineFault::DeviceLost);
    EXPECT_EQ(failed.transfer.error().port, lines.device());
    const LineLog partial = lines.TakeLog();
    EXPECT_EQ(static_cast<int>(partial.events().size()), k - 1);
    EXPECT_TRUE(ReplayLatches(partial).words.empty());

    lines.Apply(0, kAdapterLatencyUs);
    ASSERT_TRUE(e.Send(2011).ok());
    const Latches next = ReplayLatches(lines.TakeLog());
    EXPECT_EQ(next.words, std::vector<std::uint32_t>{WordFor(2011)});
    EXPECT_FALSE(next.faulty);
    EXPECT_EQ(e.engine.progress().sent, KHz(2011).hz());
  }
}

// A burst as fast as the caller can submit, through the slow adapter: the
// chip ends on the last request, each word on the way whole and in order,
// and one thread alone drove the port.
TEST(RetuneEngineSerial, ABurstThroughASlowAdapterEndsOnTheLastRequest) {
  FakeModemLines lines;
  ASSERT_TRUE(lines.ok());
  lines.Apply(0, kAdapterLatencyUs);
  SerialEngine e(lines);
  for (int request = 2001; request <= 2030; ++request) ASSERT_TRUE(e.engine.Submit(Request(request)));
  e.engine.WaitForIdle();

  const std::vector<TransferReport> reports = e.finished();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().requestHz, KHz(2030).hz());
  std::vector<std::uint32_t> sent;
  for (const TransferReport& r : reports) {
    EXPECT_TRUE(r.ok()) << r.requestHz.count();
    sent.push_back(WordFor(RoundedToKHz(r.requestHz).count()));
  }
  for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_LT(reports[i - 1].requestHz, reports[i].requestHz);
  const LineLog log = lines.TakeLog();
  const Latches latches = ReplayLatches(log);
  EXPECT_FALSE(latches.faulty);
  EXPECT_EQ(latches.words, sent);
  EXPECT_EQ(static_cast<int>(log.events().size()), LineSettingsMade(e.watch->calls()));
  EXPECT_EQ(e.watch->callingThreads().size(), 1u);
}

}  // namespace
}  // namespace ics307

// The interposer must be loaded before Qt resolves ioctl: start again with it.
int main(int argc, char** argv) {
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload == nullptr || std::string(preload).find(ICS307_INTERPOSER) == std::string::npos) {
    ::setenv("LD_PRELOAD", ICS307_INTERPOSER, 1);
#if defined(__SANITIZE_ADDRESS__)
    // ASan refuses to start behind a preloaded library unless told not to check.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
#endif
    ::execv("/proc/self/exe", argv);
    return 127;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
