// `ics307 serve --simulate` side by side with Hamlib's rigctld -m 1 (the
// dummy rig, Debian's libhamlib-utils) in one run, over loopback TCP, each a
// process of its own: the round trip of one `f` and of CQRLOG 2.5.2's poll
// `fmv`, `f` pipelined by a client that sends 1000 and then reads the 1000
// replies, and the round trip of `F` (here a transfer to the emulated chip
// with its real 0.1 ms pauses, about 5.5 ms; the dummy only stores the
// number). Wall time. Without rigctld its rows are skipped with a message.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "ScratchDir.h"
#include "ServeUnderTest.h"

namespace {

// A blocking client that acknowledges at once: rigctld writes a reply in
// pieces, and a delayed acknowledgement would otherwise hold each back.
class Client {
 public:
  explicit Client(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
    const int on = 1;
    // A reply that never comes ends the benchmark with an error, not a hang.
    const timeval guard{10, 0};
    if (fd_ >= 0) {
      ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    }
  }
  ~Client() {
    if (fd_ >= 0) ::close(fd_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool ok() const { return fd_ >= 0; }

  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Reads until `lines` line feeds have come; false when the peer closed.
  bool ReadLines(std::size_t lines) {
    while (lines > 0) {
      if (pending_.empty()) {
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
        pending_.assign(buffer, static_cast<std::size_t>(n));
      }
      const std::size_t end = pending_.find('\n');
      if (end == std::string::npos) {
        pending_.clear();
        continue;
      }
      pending_.erase(0, end + 1);
      --lines;
    }
    return true;
  }

 private:
  int fd_ = -1;
  std::string pending_;
};

// Both servers, started once for the whole run. The server's log is read
// as it comes: a full pipe would stop it (it logs every set).
struct Servers {
  Servers() : rigctld(1, (scratch.path() / "no-port").string()) {
    drain = std::thread([this] {
      while (!stop.load()) {
        (void)ours.log();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~Servers() {
    stop.store(true);
    drain.join();
  }
  ics307::ServeUnderTest ours;
  ics307::ScratchDir scratch;
  ics307::HamlibDaemon rigctld;
  std::atomic<bool> stop{false};
  std::thread drain;
};

Servers& Running() {
  static Servers servers;
  return servers;
}

// 0: ics307 serve, 1: rigctld -m 1. Null with the reason when it is not there.
std::unique_ptr<Client> Connect(benchmark::State& state) {
  Servers& servers = Running();
  const bool theirs = state.range(0) == 1;
  state.SetLabel(theirs ? "rigctld -m 1" : "ics307 serve --simulate");
  if (theirs && !servers.rigctld.ok()) {
    state.SkipWithError("rigctld is not installed (Debian: apt-get install libhamlib-utils)");
    return nullptr;
  }
  if (!theirs && !servers.ours.ok()) {
    state.SkipWithError("ics307 serve did not start");
    return nullptr;
  }
  // A known state, and a connection that answers: rigctld now and then
  // resets one it has just accepted.
  for (int attempt = 0; attempt < 5; ++attempt) {
    auto client = std::make_unique<Client>(theirs ? servers.rigctld.port() : servers.ours.port());
    if (client->ok() && client->Send("F 7074000\n") && client->ReadLines(1)) return client;
  }
  state.SkipWithError("the server did not answer");
  return nullptr;
}

void BM_RoundTripOfGetFreq(benchmark::State& state) {
  const std::unique_ptr<Client> client = Connect(state);
  if (!client) return;
  for (auto _ : state) {
    if (!client->Send("f\n") || !client->ReadLines(1)) state.SkipWithError("connection lost");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundTripOfGetFreq)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// CQRLOG 2.5.2's poll: a run of three letters, four lines back.
void BM_RoundTripOfRunPoll(benchmark::State& state) {
  const std::unique_ptr<Client> client = Connect(state);
  if (!client) return;
  for (auto _ : state) {
    if (!client->Send("fmv\n") || !client->ReadLines(4)) state.SkipWithError("connection lost");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundTripOfRunPoll)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

constexpr int kPipelined = 1000;

void BM_PipelinedGetFreq(benchmark::State& state) {
  const std::unique_ptr<Client> client = Connect(state);
  if (!client) return;
  std::string block;
  for (int i = 0; i < kPipelined; ++i) block += "f\n";
  for (auto _ : state) {
    if (!client->Send(block) || !client->ReadLines(kPipelined)) {
      state.SkipWithError("connection lost");
    }
  }
  state.SetItemsProcessed(state.iterations() * kPipelined);
}
BENCHMARK(BM_PipelinedGetFreq)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Alternating frequencies, so that every set programs the chip anew.
void BM_RoundTripOfSetFreq(benchmark::State& state) {
  const std::unique_ptr<Client> client = Connect(state);
  if (!client) return;
  bool high = false;
  for (auto _ : state) {
    high = !high;
    if (!client->Send(high ? "F 14074000\n" : "F 7074000\n") || !client->ReadLines(1)) {
      state.SkipWithError("connection lost");
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundTripOfSetFreq)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
