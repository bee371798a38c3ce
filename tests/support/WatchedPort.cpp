#include "WatchedPort.h"

namespace ics307 {

WatchedPort::WatchedPort(std::unique_ptr<LinePort> inner, std::shared_ptr<PortWatch> watch)
    : ForwardingPort(*inner), owned_(std::move(inner)), watch_(std::move(watch)) {}

WatchedPort::WatchedPort(LinePort& inner, std::shared_ptr<PortWatch> watch)
    : ForwardingPort(inner), watch_(std::move(watch)) {}

// The inner port goes first, on the same thread, as the watch then says.
WatchedPort::~WatchedPort() {
  owned_.reset();
  watch_->Destroyed();
}

LineStatus WatchedPort::Pass(const LineCall& call) {
  watch_->Record(call);
  return Forward(call);
}

}  // namespace ics307
