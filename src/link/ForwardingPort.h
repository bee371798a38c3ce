#pragma once

#include <string_view>

#include "link/LineCall.h"
#include "link/LinePort.h"

namespace ics307 {

// A port that wraps another one and passes every operation on to it as it
// came. A port that changes some operations derives from it and overrides
// just those; one that does the same around every operation (watches, holds,
// records or stops it) overrides Pass, which all six go through as one call.
class ForwardingPort : public LinePort {
 public:
  // `inner` must outlive this port.
  explicit ForwardingPort(LinePort& inner) : inner_(inner) {}
  // A port wraps another, it is never copied: without these, a
  // ForwardingPort made from another one would copy it (the nearer base)
  // instead of wrapping it.
  ForwardingPort(const ForwardingPort&) = delete;
  ForwardingPort& operator=(const ForwardingPort&) = delete;

  LineStatus OPENCOM(std::string_view portName) override;
  LineStatus TIMEINIT() override;
  LineStatus DELAY(double milliseconds) override;
  LineStatus TXD(int level) override;
  LineStatus RTS(int level) override;
  LineStatus DTR(int level) override;

 protected:
  // Each of the six operations as the call it is; passes it on (Forward).
  virtual LineStatus Pass(const LineCall& call);
  // Makes `call` on the inner port.
  LineStatus Forward(const LineCall& call);
  LinePort& inner() const { return inner_; }

 private:
  LinePort& inner_;
};

}  // namespace ics307
