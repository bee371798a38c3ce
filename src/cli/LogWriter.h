#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "cli/LogSink.h"

namespace ics307 {

// Log lines written by a thread of their own, so that a log nobody reads
// (standard error a full pipe, a terminal on hold) never holds up the
// thread that logs: Line only queues. At most kMaxQueuedLines wait; a line
// that finds the queue full is dropped and counted, and once the sink takes
// lines again the count is logged where they are missing ("N log lines
// dropped"). A line the sink refuses is counted the same way.
class LogWriter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxQueuedLines = 256;
  // How long Close waits for a sink that takes nothing.
  static constexpr std::chrono::milliseconds kCloseWait{2000};
  // How long a close whose deadline has passed still waits for a sink that
  // takes lines to take what waits.
  static constexpr std::chrono::milliseconds kLastWrites{100};

  // `prefix` starts the note of dropped lines ("ics307 serve: ").
  LogWriter(std::unique_ptr<LogSink> sink, std::string prefix);
  // Close()
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Queues `text` and a line end; never blocks. From any thread.
  void Line(std::string text);
  // Writes what waits, as long as the sink takes it within kCloseWait, and
  // ends the thread. Later lines are dropped.
  void Close() { CloseBy(Clock::now() + kCloseWait); }
  // The same, with a sink that takes nothing given up at `deadline`: a stop
  // that promises to end in time counts from its own start. Returns by the
  // deadline (by kLastWrites when it has passed), leaving a thread stuck in
  // a write behind.
  void CloseBy(Clock::time_point deadline);

 private:
  struct State;
  static void Run(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;  // shared with the thread, which may outlive a Close that gave up
  std::thread thread_;
};

}  // namespace ics307
