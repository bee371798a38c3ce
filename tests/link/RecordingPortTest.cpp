/*
 * Tests RecordingPort, which records each line call in order and passes it on to an inner emulator
 * when one is given. It reports every call and its outcome to an observer and can fail a chosen
 * call, either once or from then on. A call it fails is still recorded but never reaches the inner
 * port.
 */
#include "link/RecordingPort.h"

#include <gtest/gtest.h>

#include "link/Ics307Emulator.h"

namespace ics307 {
namespace {

TEST(RecordingPort, RecordsInOrderAndForwards) {
  Ics307Emulator chip;
  RecordingPort port(&chip);
  std::vector<std::string> seen;
  // The observer sees each call with its status and tags failures.
  port.SetObserver([&](const LineCall& c, const LineStatus& s) {
    seen.push_back(FormatLineCall(c) + (s.ok() ? "" : " failed"));
  });
  ASSERT_TRUE(port.OPENCOM("COM1:").ok());
  ASSERT_TRUE(port.TIMEINIT().ok());
  ASSERT_TRUE(port.DTR(0).ok());
  ASSERT_TRUE(port.DELAY(0.1).ok());
  EXPECT_EQ(seen, (std::vector<std::string>{"OPENCOM(\"COM1:\")", "TIMEINIT()", "DTR(0)",
                                            "DELAY(0.1)"}));
  EXPECT_EQ(chip.levels().dtr, 0);
  // Of these calls, only the one 0.1 ms pause moves the emulator's clock: 100,000 ns.
  EXPECT_EQ(chip.nowNs(), 100'000);
}

TEST(RecordingPort, FailsTheChosenCallOnceOrFromThenOn) {
  RecordingPort once;
  once.FailCall(2, LineFault::DeviceLost, "gone");
  EXPECT_TRUE(once.RTS(1).ok());
  const LineStatus failed = once.RTS(0);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().operation, "RTS");
  // The description joins the operation, the port's name and the reason.
  EXPECT_EQ(failed.error().Describe(), "RTS on recording port failed: gone");
  // A failure that is not sticky hits only call 2, so call 3 succeeds again.
  EXPECT_TRUE(once.RTS(1).ok());

  RecordingPort sticky;
  sticky.FailCall(1, LineFault::DeviceLost, "gone", /*sticky=*/true);
  EXPECT_FALSE(sticky.TXD(1).ok());
  EXPECT_FALSE(sticky.DELAY(0.1).ok());
  // A sticky failure lasts until ClearFailure.
  sticky.ClearFailure();
  EXPECT_TRUE(sticky.DTR(1).ok());
}

TEST(RecordingPort, AFailedCallDoesNotReachTheInnerPort) {
  Ics307Emulator chip;
  RecordingPort port(&chip);
  port.FailCall(1, LineFault::DeviceLost, "gone");
  EXPECT_FALSE(port.DTR(0).ok());
  // DTR keeps its starting high level because the failed DTR(0) was never passed on.
  EXPECT_EQ(chip.levels().dtr, 1);
}

}  // namespace
}  // namespace ics307
