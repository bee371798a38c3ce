#include "ServeUnderTest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <utility>

#include "WaitUntil.h"

namespace ics307 {
namespace {

std::vector<std::string> ServeCommand(std::vector<std::string> args) {
  const char* other = std::getenv("ICS307_SERVE_BINARY");
  const std::string binary = other != nullptr && *other != '\0' ? other : ICS307_CLI_BINARY;
  args.insert(args.begin(), {binary, "serve", "--listen", "127.0.0.1:0"});
  return args;
}

// A loopback port nobody listens on right now; the daemon binds it next.
std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  std::uint16_t port = 0;
  // Binding port 0 lets the kernel choose, and getsockname reads back its pick; any failure leaves
  // 0, which the caller treats as no port.
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  if (fd >= 0) ::close(fd);
  return port;
}

bool Accepts(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected =
      fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  return connected;
}

}  // namespace

bool ServeUnderTest::LogShows(const std::string& text) {
  // The log is fetched anew on each poll, so text written after the call began is still found.
  return WaitUntil([&] { return log().find(text) != std::string::npos; });
}

ServeUnderTest::ServeUnderTest(std::vector<std::string> args, const ChildProcess::Environment& env)
    : process_(ServeCommand(std::move(args)), env) {
  startLine_ = process_.ReadLine();
  const std::string marker = "listening on 127.0.0.1:";
  const std::size_t at = startLine_.find(marker);
  if (at != std::string::npos) port_ = std::stoi(startLine_.substr(at + marker.size()));
}

HamlibDaemon::HamlibDaemon(int model, const std::string& rigPath) {
  const std::optional<std::string> rigctld = FindOnPath("rigctld");
  if (!rigctld) return;
  // Another program may take the free port first; then try another.
  for (int attempt = 0; attempt < 5 && !process_; ++attempt) {
    const std::uint16_t port = FreePort();
    // A failed port lookup still uses up one of the five attempts.
    if (port == 0) continue;
    auto process = std::make_unique<BackgroundProcess>(std::vector<std::string>{
        *rigctld, "-m", std::to_string(model), "-r", rigPath, "-T", "127.0.0.1", "-t",
        std::to_string(port)});
    // The wait ends as soon as it listens; one that could not bind the
    // port ends, and after the guard the next port is tried.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < guard) {
      if (Accepts(port)) {
        port_ = port;
        process_ = std::move(process);
        break;
      }
      // Sleeping 5 ms between tries bounds the loop to roughly 2000 connect attempts per port
      // within the 10 s guard.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

HamlibDaemon::~HamlibDaemon() {
  // Only a daemon seen accepting connections is kept and stopped here.
  if (process_) process_->Stop(SIGTERM);
}

std::string HamlibDaemon::log() { return process_ ? process_->errorOutput() : ""; }

}  // namespace ics307
