#include "link/ForwardingPort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/RecordingPort.h"

namespace ics307 {
namespace {

// The six operations with arguments that a conversion on the way would change.
std::vector<LineStatus> MakeEveryCall(LinePort& port) {
  std::vector<LineStatus> statuses;
  statuses.push_back(port.OPENCOM("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
  statuses.push_back(port.TIMEINIT());
  statuses.push_back(port.DELAY(0.1));
  statuses.push_back(port.TXD(1));
  statuses.push_back(port.RTS(0));
  statuses.push_back(port.DTR(-7));  // no level: the inner port says so, not this one
  return statuses;
}

const std::vector<LineCall> kEveryCall = {
    {LineOp::OPENCOM, 0.0, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
    {LineOp::TIMEINIT, 0.0, {}},
    {LineOp::DELAY, 0.1, {}},
    {LineOp::TXD, 1.0, {}},
    {LineOp::RTS, 0.0, {}},
    {LineOp::DTR, -7.0, {}},
};

TEST(ForwardingPort, PassesEveryOperationOnAsItCameAndItsOutcomeBack) {
  for (std::size_t failing = 1; failing <= kEveryCall.size(); ++failing) {
    RecordingPort inner;
    inner.FailCall(failing, LineFault::DeviceLost, "gone");
    LinePort& wrapped = inner;  // as a LinePort: a ForwardingPort is never copied
    ForwardingPort port(wrapped);
    const std::vector<LineStatus> statuses = MakeEveryCall(port);
    EXPECT_EQ(inner.calls(), kEveryCall);
    for (std::size_t k = 0; k < statuses.size(); ++k) {
      EXPECT_EQ(statuses[k].ok(), k + 1 != failing) << "call " << k + 1 << ", failing " << failing;
    }
    EXPECT_EQ(statuses[failing - 1].error().operation, LineOpName(kEveryCall[failing - 1].op));
    EXPECT_EQ(statuses[failing - 1].error().fault, LineFault::DeviceLost);
  }
}

// Sees every operation as one call, then passes it on.
class CountingPort : public ForwardingPort {
 public:
  using ForwardingPort::ForwardingPort;
  std::vector<LineCall> seen;

 private:
  LineStatus Pass(const LineCall& call) override {
    seen.push_back(call);
    return Forward(call);
  }
};

// Changes one operation and leaves the rest as they were.
class InvertedStrobePort : public ForwardingPort {
 public:
  using ForwardingPort::ForwardingPort;
  LineStatus DTR(int level) override { return ForwardingPort::DTR(1 - level); }
};

TEST(ForwardingPort, APortThatOverridesPassSeesEveryOperation) {
  RecordingPort inner;
  CountingPort port(inner);
  for (const LineStatus& status : MakeEveryCall(port)) EXPECT_TRUE(status.ok());
  EXPECT_EQ(port.seen, kEveryCall);
  EXPECT_EQ(inner.calls(), kEveryCall);
}

TEST(ForwardingPort, APortThatOverridesOneOperationChangesOnlyThat) {
  RecordingPort inner;
  InvertedStrobePort port(inner);
  (void)MakeEveryCall(port);
  std::vector<LineCall> expected = kEveryCall;
  expected.back().value = 8.0;  // 1 - (-7)
  EXPECT_EQ(inner.calls(), expected);
}

}  // namespace
}  // namespace ics307
