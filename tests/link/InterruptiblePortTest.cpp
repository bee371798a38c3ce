#include "link/InterruptiblePort.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>

#include "chip/FindDividers.h"
#include "link/Ics307Emulator.h"
#include "link/LineTransfer.h"
#include "link/RecordingPort.h"

namespace ics307 {
namespace {

// Stands in for the program's signal names (the command line's SignalWatch::NameOf).
const char* TestSignalName(int signal) { return signal == SIGTERM ? "SIGTERM" : "another signal"; }

struct StopRow {
  std::size_t callsBefore;            // line operations that get through before the signal
  InterruptiblePort::Strobe strobe;  // what had become of DTR by then
};

class InterruptedTransfer : public testing::TestWithParam<StopRow> {};

// Once a signal is noted, the next operation fails as interrupted, the
// transfer stops there, and the port knows whether the chip took the word.
TEST_P(InterruptedTransfer, StopsAtTheNextOperation) {
  const StopRow& row = GetParam();
  Ics307Emulator chip;
  RecordingPort recorder(&chip);
  InterruptiblePort port(
      recorder, [&] { return recorder.calls().size() >= row.callsBefore ? SIGTERM : 0; },
      TestSignalName);
  const LineStatus opened = port.OPENCOM("COM1:");
  const LineStatus sent = opened.ok() ? SendProgrammingWord(port, FindDividers(3500)) : opened;
  ASSERT_FALSE(sent.ok());
  EXPECT_EQ(sent.error().fault, LineFault::Interrupted);
  EXPECT_EQ(sent.error().reason, "interrupted by SIGTERM");
  EXPECT_EQ(recorder.calls().size(), row.callsBefore);
  EXPECT_EQ(port.strobe(), row.strobe);
  const bool latched = row.strobe == InterruptiblePort::Strobe::Risen;
  EXPECT_EQ(port.latched(), latched);
  EXPECT_EQ(chip.latchCount(), latched ? 1 : 0);
}

using Strobe = InterruptiblePort::Strobe;
INSTANTIATE_TEST_SUITE_P(Rows, InterruptedTransfer,
                         testing::Values(StopRow{0, Strobe::Untouched}, StopRow{1, Strobe::Untouched},
                                         // OPENCOM and DTR(0)
                                         StopRow{2, Strobe::Low}, StopRow{60, Strobe::Low},
                                         // all but the last pause: DTR has risen
                                         StopRow{kCallsPerTransfer, Strobe::Risen}));

}  // namespace
}  // namespace ics307
