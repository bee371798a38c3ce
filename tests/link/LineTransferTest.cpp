#include "link/LineTransfer.h"

#include <gtest/gtest.h>

#include <string>

#include "link/RecordingPort.h"
#include "chip/FindDividers.h"

namespace ics307 {
namespace {

// Walks a recorded transfer the way the chip sees it.
struct TransferShape {
  std::string bitsOnRises;  // TXD level at each rise of RTS while DTR is low
  int pauses = 0;
  int dtrFalls = 0, dtrRises = 0;
  int risesWithDtrHigh = 0;
  int risesWithoutSetupPause = 0;     // no pause since the last TXD call
  int dataChangesWithoutHold = 0;     // TXD call with no pause since the last rise
};

TransferShape Analyse(const std::vector<LineCall>& calls) {
  TransferShape t;
  int txd = 0, rts = 1, dtr = 1;
  bool pauseSinceTxd = true, pauseSinceRise = true;
  for (const LineCall& c : calls) {
    const int level = static_cast<int>(c.value);
    switch (c.op) {
      case LineOp::DELAY:
        ++t.pauses;
        EXPECT_EQ(c.value, kPauseMs);
        pauseSinceTxd = pauseSinceRise = true;
        break;
      case LineOp::TXD:
        if (!pauseSinceRise) ++t.dataChangesWithoutHold;
        txd = level;
        pauseSinceTxd = false;
        break;
      case LineOp::RTS:
        if (rts == 0 && level == 1) {
          if (dtr != 0) ++t.risesWithDtrHigh;
          if (!pauseSinceTxd) ++t.risesWithoutSetupPause;
          t.bitsOnRises += static_cast<char>('0' + txd);
          pauseSinceRise = false;
        }
        rts = level;
        break;
      case LineOp::DTR:
        if (dtr == 1 && level == 0) ++t.dtrFalls;
        if (dtr == 0 && level == 1) ++t.dtrRises;
        dtr = level;
        break;
      default:
        ADD_FAILURE() << "unexpected " << FormatLineCall(c);
    }
  }
  return t;
}

TEST(SendProgrammingWord, OneTransferHasTheChipsShape) {
  RecordingPort port;
  ASSERT_TRUE(SendProgrammingWord(port, FindDividers(3500)).ok());
  const auto& calls = port.calls();
  ASSERT_EQ(calls.size(), 132u);
  EXPECT_EQ(calls.front(), (LineCall{LineOp::DTR, 0.0, {}}));
  EXPECT_EQ(calls[calls.size() - 2], (LineCall{LineOp::DTR, 1.0, {}}));
  EXPECT_EQ(calls.back(), (LineCall{LineOp::DELAY, kPauseMs, {}}));

  const TransferShape t = Analyse(calls);
  EXPECT_EQ(t.bitsOnRises, "001110000000011010001010");  // 0x38 0x06 0x8A, MSB first
  EXPECT_EQ(t.pauses, 55);
  // The counts every other test relies on describe this transfer.
  EXPECT_EQ(static_cast<std::size_t>(kCallsPerTransfer), calls.size());
  EXPECT_EQ(kPausesPerTransfer, t.pauses);
  EXPECT_EQ(kLineSettingsPerTransfer, kCallsPerTransfer - kPausesPerTransfer);
  EXPECT_EQ(t.dtrFalls, 1);
  EXPECT_EQ(t.dtrRises, 1);
  EXPECT_EQ(t.risesWithDtrHigh, 0);
  EXPECT_EQ(t.risesWithoutSetupPause, 0);
  EXPECT_EQ(t.dataChangesWithoutHold, 0);
}

TEST(SendProgrammingWord, TwoTransfersOfOneSettingAreIdentical) {
  RecordingPort first, second;
  const DividerSetting s = FindDividers(7000);
  ASSERT_TRUE(SendProgrammingWord(first, s).ok());
  ASSERT_TRUE(SendProgrammingWord(second, s).ok());
  ASSERT_TRUE(SendProgrammingWord(second, s).ok());
  ASSERT_EQ(second.calls().size(), 264u);
  EXPECT_TRUE(std::equal(first.calls().begin(), first.calls().end(), second.calls().begin()));
  EXPECT_TRUE(std::equal(first.calls().begin(), first.calls().end(), second.calls().begin() + kCallsPerTransfer));
}

TEST(ShiftOutByte, RestsWithRtsHighAndTxdLow) {
  RecordingPort port;
  ASSERT_TRUE(ShiftOutByte(port, 0xFF).ok());
  const auto& calls = port.calls();
  ASSERT_EQ(calls.size(), 43u);  // pause, 8 x 5, pause, TXD(0)
  EXPECT_EQ(calls.back(), (LineCall{LineOp::TXD, 0.0, {}}));
  EXPECT_EQ(calls[calls.size() - 4], (LineCall{LineOp::RTS, 1.0, {}}));
}

// Whichever call fails, the transfer reports that call's error and sends
// nothing more: a half-sent word is never reported as done.
TEST(SendProgrammingWord, StopsAtTheFailedCallWhereverItIs) {
  const DividerSetting s = FindDividers(3500);
  for (std::size_t k = 1; k <= std::size_t{kCallsPerTransfer}; ++k) {
    SCOPED_TRACE(k);
    RecordingPort port;
    port.FailCall(k, LineFault::DeviceLost, "Input/output error");
    const LineStatus status = SendProgrammingWord(port, s);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().operation, LineOpName(port.calls().back().op));
    EXPECT_EQ(port.calls().size(), k);
  }
}

}  // namespace
}  // namespace ics307
