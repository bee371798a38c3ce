#pragma once

namespace ics307::testing {

// While it lives, every LoopbackClient wait on this thread turns the Qt
// event loop once, so a window's rigctld server running in-process answers
// the client. Only the window's tests have a Qt event loop to turn.
class QtEventLoopTurn {
 public:
  QtEventLoopTurn();
  ~QtEventLoopTurn();
  QtEventLoopTurn(const QtEventLoopTurn&) = delete;
  QtEventLoopTurn& operator=(const QtEventLoopTurn&) = delete;
};

}  // namespace ics307::testing
