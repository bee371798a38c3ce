/*
 * Tests that DeferredOpenPort, placed in front of a RecordingPort, sends nothing when built and
 * opens the port and starts its timing just before the first line operation. A failed OPENCOM or
 * TIMEINIT ends that operation before it reaches the port, and the next operation tries the whole
 * opening again. Call sequences are compared as formatted text.
 */
#include "link/DeferredOpenPort.h"

#include <gtest/gtest.h>

#include "link/Ics307Emulator.h"
#include "link/RecordingPort.h"

namespace ics307 {
namespace {

// Turns each recorded call into its text form so that a whole sequence can be checked in one
// EXPECT_EQ.
std::vector<std::string> Calls(const RecordingPort& port) {
  std::vector<std::string> calls;
  for (const LineCall& c : port.calls()) calls.push_back(FormatLineCall(c));
  return calls;
}

TEST(DeferredOpenPort, OpensAndStartsTheTimingAtTheFirstLineOperationOnly) {
  Ics307Emulator chip;
  RecordingPort recorder(&chip);
  DeferredOpenPort port(recorder, "COM1:");
  // Building the port sends nothing, not even OPENCOM.
  EXPECT_TRUE(Calls(recorder).empty());
  ASSERT_TRUE(port.DTR(0).ok());
  ASSERT_TRUE(port.DELAY(0.1).ok());
  ASSERT_TRUE(port.RTS(0).ok());
  EXPECT_TRUE(port.opened());
  // OPENCOM and TIMEINIT appear once, just before DTR(0). After that, DELAY and RTS are passed
  // straight on.
  EXPECT_EQ(Calls(recorder), (std::vector<std::string>{"OPENCOM(\"COM1:\")", "TIMEINIT()",
                                                       "DTR(0)", "DELAY(0.1)", "RTS(0)"}));
}

TEST(DeferredOpenPort, AFailedOpenEndsTheOperationAndIsTriedAgain) {
  RecordingPort recorder;
  DeferredOpenPort port(recorder, "COM1:");
  // The first call after this FailCall is the OPENCOM that DTR(0) sets off.
  recorder.FailCall(1, LineFault::NoDevice, "No such file or directory");
  const LineStatus s = port.DTR(0);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().operation, "OPENCOM");
  EXPECT_FALSE(port.opened());
  EXPECT_EQ(Calls(recorder), (std::vector<std::string>{"OPENCOM(\"COM1:\")"}))
      << "the line operation itself never reached the port";

  // Counted from this FailCall, call 1 is the retried OPENCOM, which succeeds, and call 2 is the
  // TIMEINIT, which fails.
  recorder.FailCall(2, LineFault::Other, "clock broken");
  EXPECT_EQ(port.TXD(1).error().operation, "TIMEINIT");
  EXPECT_FALSE(port.opened());

  ASSERT_TRUE(port.TXD(1).ok());
  EXPECT_TRUE(port.opened());
  EXPECT_EQ(Calls(recorder).back(), "TXD(1)");
  // One failed OPENCOM, then OPENCOM with a failed TIMEINIT, then OPENCOM, TIMEINIT and TXD.
  EXPECT_EQ(Calls(recorder).size(), 1u + 2u + 3u);
}

}  // namespace
}  // namespace ics307
