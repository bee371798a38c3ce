#include "cli/LogWriter.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

namespace ics307 {
namespace {

using Clock = LogWriter::Clock;

// How long one wait for the sink lasts before the thread looks whether it
// is closing.
constexpr std::chrono::milliseconds kPollStep{100};

}  // namespace

struct LogWriter::State {
  std::unique_ptr<LogSink> sink;
  std::string prefix;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> lines;
  std::uint64_t dropped = 0;
  bool lastWriteFailed = false;  // no note of dropped lines until a write works again
  bool closing = false;
  bool done = false;
  Clock::time_point closeBy{};

  // The next wait for the sink: a poll step, and once closing no further
  // than the deadline.
  std::chrono::milliseconds NextWait() const {
    if (!closing) return kPollStep;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(closeBy - Clock::now());
    return std::clamp(left, std::chrono::milliseconds(0), kPollStep);
  }

  std::string Note() const {
    return prefix + std::to_string(dropped) +
           " log lines dropped: the log's reader did not take them in time\n";
  }
};

LogWriter::LogWriter(std::unique_ptr<LogSink> sink, std::string prefix)
    : state_(std::make_shared<State>()) {
  state_->sink = std::move(sink);
  state_->prefix = std::move(prefix);
  thread_ = std::thread(&LogWriter::Run, state_);
}

LogWriter::~LogWriter() { Close(); }

void LogWriter::Line(std::string text) {
  text += '\n';
  State& s = *state_;
  {
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (s.closing) return;
    // The note goes where the lines are missing, as soon as there is room
    // for it and the line; until then the lines go missing with the others.
    if (s.dropped > 0 && !s.lastWriteFailed) {
      if (s.lines.size() + 2 > kMaxQueuedLines) {
        ++s.dropped;
        return;
      }
      s.lines.push_back(s.Note());
      s.dropped = 0;
    }
    if (s.lines.size() >= kMaxQueuedLines) {
      ++s.dropped;
      return;
    }
    s.lines.push_back(std::move(text));
  }
  s.changed.notify_all();
}

void LogWriter::CloseBy(Clock::time_point deadline) {
  State& s = *state_;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.closing) {
      s.closing = true;
      s.closeBy = deadline;
      s.changed.notify_all();
    }
    s.changed.wait_until(lock, std::max(s.closeBy, Clock::now() + kLastWrites), [&s] { return s.done; });
  }
  if (!thread_.joinable()) return;
  // A thread stuck in a write that never returns is left behind; it holds
  // its own share of the state.
  if (s.done) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

void LogWriter::Run(std::shared_ptr<State> state) {
  State& s = *state;
  std::unique_lock<std::mutex> lock(s.mutex);
  for (;;) {
    s.changed.wait(lock, [&s] {
      return !s.lines.empty() || (s.dropped > 0 && !s.lastWriteFailed) || s.closing;
    });
    std::string line;
    if (!s.lines.empty()) {
      line = std::move(s.lines.front());
      s.lines.pop_front();
    } else if (s.dropped > 0 && !s.lastWriteFailed) {
      line = s.Note();
      s.dropped = 0;
    } else {
      break;  // closing, and everything is out
    }
    bool writable = false;
    do {
      const std::chrono::milliseconds wait = s.NextWait();
      lock.unlock();
      writable = s.sink->WaitWritable(wait);
      lock.lock();
    } while (!writable && !(s.closing && Clock::now() >= s.closeBy));
    if (!writable) {  // closing, and the sink took nothing in time
      s.dropped += 1 + s.lines.size();
      s.lines.clear();
      break;
    }
    lock.unlock();
    const bool written = s.sink->Write(line);
    lock.lock();
    s.lastWriteFailed = !written;
    if (!written) ++s.dropped;
  }
  s.done = true;
  s.changed.notify_all();
}

}  // namespace ics307
