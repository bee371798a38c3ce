// Commands answered per second over loopback TCP by the real server
// (RigctlServer on its own thread's io_context, as in `ics307 serve` and the
// window) to clients that each pipeline a block of `f` and then read all the
// replies: one client, and sixteen at once.
#include <benchmark/benchmark.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackClient.h"
#include "rigctld/RigctlServer.h"
#include "rigctl/RigTarget.h"

namespace {

class InstantTarget : public ics307::RigTarget {
 public:
  void SetHz(ics307::Hz hz, Completion done) override {
    current_ = hz;
    done(ics307::SetResult::Programmed());
  }
  ics307::Hz CurrentHz() override { return current_; }
  bool fineTuning() override { return false; }

 private:
  ics307::Hz current_{7074000};  // every reply is "7074000\n", 8 bytes
};

// The server lives and answers on a thread of its own; the benchmark's
// thread is the clients'. It listens before that thread starts, and is
// destroyed after it has ended.
class ServerThread {
 public:
  ServerThread() {
    ics307::ListenAddress any;
    any.port = 0;
    if (server_.Listen(any, &error_)) port_ = server_.address().port;
    thread_ = std::thread([this] { io_.run(); });
  }
  ~ServerThread() {
    io_.stop();
    thread_.join();
  }

  std::uint16_t port() const { return port_; }
  const std::string& error() const { return error_; }

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
  InstantTarget target_;
  ics307::RigctlServer server_{io_, target_};
  std::string error_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

constexpr int kCommandsPerClient = 1000;

void BM_LoopbackPipelined(benchmark::State& state) {
  const int clientCount = static_cast<int>(state.range(0));
  ServerThread server;
  if (server.port() == 0) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  std::vector<std::unique_ptr<ics307::LoopbackClient>> clients;
  for (int i = 0; i < clientCount; ++i) {
    clients.push_back(std::make_unique<ics307::LoopbackClient>(server.port()));
  }
  std::string block;
  for (int i = 0; i < kCommandsPerClient; ++i) block += "f\n";
  const std::size_t replyBytes = kCommandsPerClient * std::string("7074000\n").size();
  for (auto _ : state) {
    for (auto& client : clients) client->Send(block);
    for (auto& client : clients) benchmark::DoNotOptimize(client->Read(replyBytes));
  }
  state.SetItemsProcessed(state.iterations() * clientCount * kCommandsPerClient);
}
BENCHMARK(BM_LoopbackPipelined)->Arg(1)->Arg(16)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
