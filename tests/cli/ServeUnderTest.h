#pragma once

#include <signal.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BackgroundProcess.h"
#include "ChildProcess.h"

namespace ics307 {

// A running `ics307 serve --listen 127.0.0.1:0 ARGS...`: the binary built
// with the tests, or the one the environment variable ICS307_SERVE_BINARY
// names (an older build, to see a test fail before its fix).
class ServeUnderTest {
 public:
  explicit ServeUnderTest(std::vector<std::string> args = {"--simulate"},
                          const ChildProcess::Environment& env = {});

  bool ok() const { return port_ > 0; }
  std::uint16_t port() const { return static_cast<std::uint16_t>(port_); }
  const std::string& startLine() const { return startLine_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::string& log() { return process_.errorOutput(); }
  // Whether the log comes to hold `text`: serve writes its log from a thread
  // of its own, so a line may follow the reply it belongs to.
  bool LogShows(const std::string& text);
  ChildProcess::Result Stop(int signal = SIGTERM) { return process_.Stop(signal); }

 private:
  BackgroundProcess process_;
  std::string startLine_;
  int port_ = 0;
};

// A running Hamlib rigctld (Debian's libhamlib-utils) on a free loopback
// port: `-m 1`, the dummy rig that is the byte reference, or `-m 2` with
// `-r HOST:PORT`, a proxy to another server. The dummy opens no device; a
// path in a scratch folder is still given as its port, so that it never
// falls back on the machine's first serial port.
class HamlibDaemon {
 public:
  // Nothing runs when rigctld is not installed or would not start.
  HamlibDaemon(int model, const std::string& rigPath);
  ~HamlibDaemon();
  HamlibDaemon(const HamlibDaemon&) = delete;
  HamlibDaemon& operator=(const HamlibDaemon&) = delete;

  bool ok() const { return process_ != nullptr; }
  std::uint16_t port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // What it wrote to standard error so far.
  std::string log();

 private:
  std::unique_ptr<BackgroundProcess> process_;
  std::uint16_t port_ = 0;
};

}  // namespace ics307
