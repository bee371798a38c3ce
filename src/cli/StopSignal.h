#pragma once

#include <asio/io_context.hpp>

#include <functional>
#include <memory>

namespace ics307 {

// Turns the request to stop (SIGINT, SIGTERM, SIGHUP; on Windows Ctrl+C,
// Ctrl+Break, closing the console, logoff, shutdown) into a call on the thread that runs `io`, so a program can
// finish what it is doing and close its port instead of dying in the middle
// of a transfer. While one exists, those requests no longer end the process
// by themselves. SIGHUP is a stop like the others: a closed terminal or a
// service manager's hang-up must not cut a transfer short with DTR low. One
// at a time per process; made and destroyed on the thread that runs `io`.
class StopSignal {
 public:
  // `stopRequested` gets SIGINT, SIGTERM, SIGHUP (on Windows SIGINT for
  // Ctrl+C and SIGTERM for the others, see ConsoleControl); it is called for
  // every request while `io` runs.
  StopSignal(asio::io_context& io, std::function<void(int signal)> stopRequested);
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  struct Watch;  // what each system's file keeps

 private:
  std::unique_ptr<Watch> watch_;
};

}  // namespace ics307
