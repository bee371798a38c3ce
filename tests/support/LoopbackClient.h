#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ics307 {

// A plain non-blocking TCP client on loopback. Every wait turns the loop
// that TurnWith names (the server's io_context, or the window's Qt event
// loop through QtEventLoopTurn, when the server runs in-process on this
// thread), so the server gets to answer; otherwise it only waits for the
// socket.
// Waits end when their condition holds, or after a generous guard against a
// hang, never on a schedule.
class LoopbackClient {
 public:
  enum class Family { Ipv4, Ipv6 };

  // Connects to 127.0.0.1:port, or [::1]:port.
  explicit LoopbackClient(std::uint16_t port, Family family = Family::Ipv4);
  ~LoopbackClient();
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;

  // What a wait does to let this thread's loop turn once, for every client
  // from now on; empty: nothing turns.
  static void TurnWith(std::function<void()> turn);

  // Whether this machine lets a program listen on ::1 at all.
  static bool Ipv6LoopbackAvailable();

  bool connected() const { return fd_ >= 0; }
  // The client's own port, as the server names the peer ("127.0.0.1:<port>").
  std::uint16_t localPort() const;
  // Sends all of `bytes`, turning the event loop while the socket is full.
  void Send(std::string_view bytes);
  // Sends what the socket takes now; returns how many bytes that was.
  std::size_t TrySend(std::string_view bytes);
  // Turns the event loop until `count` bytes have come (or the peer closed)
  // and returns them.
  std::string Read(std::size_t count);
  // Turns the event loop until the peer closes; returns what came before.
  std::string ReadUntilClosed();
  // Turns the event loop until a whole line has come (or the peer closed)
  // and returns it with its "\n".
  std::string ReadLine();
  // Turns the event loop once and returns whatever has come so far.
  std::string TakeReceived();
  bool closedByPeer() const { return closed_; }
  // A client that sends and never reads what comes back.
  void StopReading() { reading_ = false; }
  void Close();
  // Sends the end of input (shutdown of the sending side, a half-close as
  // `printf ... | socat - TCP:...` makes) and goes on reading.
  void ShutdownSending();

  // Turns the event loop and collects what arrives until `done` holds;
  // false when the guard ran out first.
  bool SpinUntil(const std::function<bool()>& done);
  // Turns the event loop once, briefly.
  void Spin();

 private:
  void Collect();

  int fd_ = -1;
  bool closed_ = false;
  bool reading_ = true;
  std::string received_;
};

}  // namespace ics307
