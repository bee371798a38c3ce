/*
 * Checks that Retune turns a whole-Hz request into a requested readout, an achieved readout and
 * one transfer to the chip. The chip is an Ics307Emulator, used either behind a RecordingPort that
 * logs each call or directly as the port. The static checks pin requests to Hz in Retune, in the
 * engine's callbacks and progress, and in the transfer report. The tests cover when the readouts
 * are written relative to the port calls, sending again when nothing changed, a port that fails
 * partway, and a tuning mode with its own reference.
 */
#include "engine/Retune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "link/Ics307Emulator.h"
#include "link/LineTransfer.h"
#include "chip/ProgrammingWord.h"
#include "link/RecordingPort.h"
#include "chip/FindDividers.h"
#include "engine/RetuneEngine.h"
#include "engine/TransferReport.h"

namespace ics307 {
namespace {

// A retune is asked for in whole Hz; kHz or a bare number do not compile.
template <typename Request>
constexpr bool kRetunes = std::is_invocable_v<decltype(Retune), Request, const TuningMode&,
                                              const Readout&, const Readout&, LinePort&>;
// kRetunes is true only when Retune can be called with that request type and the other argument
// types, so the build fails if KHz or a plain integer becomes accepted, for example through an
// implicit conversion.
static_assert(kRetunes<Hz> && !kRetunes<KHz> && !kRetunes<int> && !kRetunes<long long>);
// The engine tells its requests in whole Hz.
static_assert(std::is_same_v<decltype(RetuneEngine::Callbacks::started), std::function<void(Hz)>>);
static_assert(std::is_same_v<decltype(RetuneEngine::Progress::submitted), std::optional<Hz>>);
static_assert(std::is_same_v<decltype(RetuneEngine::Progress::sent), std::optional<Hz>>);
static_assert(std::is_same_v<decltype(TransferReport::requestHz), Hz>);

TEST(Retune, WritesBothReadoutsBeforeTheTransferThenProgramsTheChip) {
  Ics307Emulator chip;
  RecordingPort port(&chip);
  std::vector<std::string> log;
  // Each probe logs its text together with the number of port calls made so far, which shows
  // whether a readout came before the transfer. The name is captured by value because the outer
  // parameter no longer exists when the callback runs.
  auto probe = [&](const char* name) {
    return [&, name](const std::string& text) {
      log.push_back(std::string(name) + "=" + text + " after " +
                    std::to_string(port.calls().size()) + " calls");
    };
  };

  const RetuneResult r = Retune(Hz(2'017'000), TuningMode{}, probe("requested"), probe("achieved"), port);

  // Both entries show 0 calls, so both readouts are written before the first port call; the
  // achieved readout carries a leading blank.
  EXPECT_EQ(log, (std::vector<std::string>{"requested=2017 after 0 calls",
                                           "achieved= 2032.2 after 0 calls"}));
  EXPECT_TRUE(r.transfer.ok());
  // A successful retune makes exactly kCallsPerTransfer port calls.
  EXPECT_EQ(port.calls().size(), std::size_t{kCallsPerTransfer});
  EXPECT_EQ(chip.latchedWord(), WordValue({0x38, 0x1B, 0xBC}));
}

TEST(Retune, ProgramsAgainEvenForTheSameSetting) {
  Ics307Emulator chip;
  auto ignore = [](const std::string&) {};
  ASSERT_TRUE(Retune(Hz(2'000'000), TuningMode{}, ignore, ignore, chip).transfer.ok());
  // The latch count of 2 shows that Retune sends even when the word would not change.
  ASSERT_TRUE(Retune(Hz(2'001'000), TuningMode{}, ignore, ignore, chip).transfer.ok());  // same word as 2000
  EXPECT_EQ(chip.latchCount(), 2);
  EXPECT_EQ(chip.latchedWord(), WordValue({0x38, 0x05, 0x10}));
}

TEST(Retune, AFailedTransferIsReportedWithTheReadoutsStillWritten) {
  RecordingPort port;
  // The failure is made sticky, so every call from this point on would fail too.
  port.FailCall(40, LineFault::DeviceLost, "Input/output error", /*sticky=*/true);
  std::string requested, achieved;
  const RetuneResult r = Retune(
      Hz(3'500'000), TuningMode{}, [&](const std::string& t) { requested = t; },
      [&](const std::string& t) { achieved = t; }, port);
  EXPECT_FALSE(r.transfer.ok());
  EXPECT_EQ(r.transfer.error().fault, LineFault::DeviceLost);
  // The count stays at 40, so Retune makes no call after the failing one.
  EXPECT_EQ(port.calls().size(), 40u);  // nothing is sent after the failure
  // The readouts were already written when the transfer failed.
  EXPECT_EQ(requested, "3500");
  EXPECT_EQ(achieved, " 3500");
}

TEST(Retune, InAModeUsesItsReferenceAndItsSearch) {
  // The third argument matches the 20000.6 reference in the mode passed below, so the emulator's
  // CLK2 agrees with the setting that was searched.
  Ics307Emulator chip(Ics307Emulator::Levels{}, false, 20000.6);
  std::string requested, achieved;
  auto keep = [](std::string& into) { return [&into](const std::string& t) { into = t; }; };

  // The fine mode keeps the request's fraction ("7074.5") and gives the achieved readout three
  // decimals.
  const RetuneResult fine = Retune(Hz(7'074'500), {20000.6, true}, keep(requested), keep(achieved), chip);
  ASSERT_TRUE(fine.transfer.ok());
  EXPECT_EQ(requested, "7074.5");
  EXPECT_EQ(achieved, " 7074.680");
  EXPECT_EQ(chip.latchedWord(), WordValue(MakeProgrammingWord(fine.setting)));
  // Scaling Clk2KHz by 1000 and rounding gives 7074680 Hz, which is the " 7074.680" readout.
  EXPECT_EQ(std::llround(*chip.Clk2KHz() * 1000), 7'074'680);

  // The default mode on the board's crystal is the default search of whole kHz.
  const RetuneResult standard = Retune(Hz(2'017'000), TuningMode{}, keep(requested), keep(achieved), chip);
  EXPECT_EQ(requested, "2017");
  EXPECT_EQ(achieved, " 2032.2");
  EXPECT_EQ(chip.latchedWord(), WordValue({0x38, 0x1B, 0xBC}));
  // After the fine retune, the default mode reaches the same word as in the first test, and its
  // setting equals FindDividers(2017).
  EXPECT_EQ(standard.setting, FindDividers(2017));
}

}  // namespace
}  // namespace ics307
