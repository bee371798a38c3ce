#include "cli/LogWriter.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The writer's thread against a sink the test holds shut, as a pipe that
// nobody reads, or that refuses every line, as a pipe whose reader has gone.

namespace ics307 {
namespace {

struct SinkState {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  bool refusing = false;
  std::vector<std::string> lines;  // every line offered to Write
};

class HeldSink : public LogSink {
 public:
  explicit HeldSink(std::shared_ptr<SinkState> state) : state_(std::move(state)) {}

  bool WaitWritable(std::chrono::milliseconds wait) override {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->changed.wait_for(lock, wait, [this] { return state_->open; });
  }
  bool Write(std::string_view line) override {
    bool taken = false;
    {
      const std::lock_guard<std::mutex> lock(state_->mutex);
      state_->lines.emplace_back(line);
      taken = !state_->refusing;
    }
    state_->changed.notify_all();
    return taken;
  }

 private:
  std::shared_ptr<SinkState> state_;
};

void Open(SinkState& state) {
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.open = true;
  }
  state.changed.notify_all();
}

TEST(LogWriter, LinesThatFindTheQueueFullAreCountedAndTheCountStandsWhereTheyAreMissing) {
  auto state = std::make_shared<SinkState>();
  LogWriter writer(std::make_unique<HeldSink>(state), "p: ");
  constexpr int kLines = 1000;
  for (int i = 0; i < kLines; ++i) writer.Line("line " + std::to_string(i));
  Open(*state);
  writer.Close();

  int next = 0;
  int notes = 0;
  for (const std::string& line : state->lines) {
    if (line.rfind("p: ", 0) == 0) {
      ++notes;
      const std::size_t end = line.find(" log lines dropped: ");
      ASSERT_NE(end, std::string::npos) << line;
      next += std::stoi(line.substr(3, end - 3));
    } else {
      EXPECT_EQ(line, "line " + std::to_string(next) + "\n");
      ++next;
    }
  }
  EXPECT_EQ(next, kLines) << "every line is there or counted";
  EXPECT_GE(notes, 1);
  EXPECT_LE(state->lines.size(), LogWriter::kMaxQueuedLines + 2);
}

// Once the sink takes lines again, the count comes even if nothing more is
// logged, and later lines are written again.
TEST(LogWriter, OnceTheSinkTakesLinesTheCountComesAndLaterLinesFollow) {
  auto state = std::make_shared<SinkState>();
  LogWriter writer(std::make_unique<HeldSink>(state), "p: ");
  for (std::size_t i = 0; i < 2 * LogWriter::kMaxQueuedLines; ++i) writer.Line("early");
  Open(*state);
  {
    std::unique_lock<std::mutex> lock(state->mutex);
    // No time limit of its own: ctest's ends a hang.
    state->changed.wait(lock, [&] {
      return !state->lines.empty() &&
             state->lines.back().find(" log lines dropped") != std::string::npos;
    });
  }
  writer.Line("late");
  writer.Close();
  EXPECT_EQ(state->lines.back(), "late\n");
}

// A sink that refuses every line (a reader that has gone) costs one try
// per line, with no note of the loss tried over and over.
TEST(LogWriter, ASinkThatRefusesEveryLineIsTriedOncePerLine) {
  auto state = std::make_shared<SinkState>();
  state->open = true;
  state->refusing = true;
  LogWriter writer(std::make_unique<HeldSink>(state), "p: ");
  for (int i = 0; i < 10; ++i) writer.Line("line " + std::to_string(i));
  writer.Close();
  EXPECT_EQ(state->lines.size(), 10u);
  writer.Line("after close");
  EXPECT_EQ(state->lines.size(), 10u);
}

}  // namespace
}  // namespace ics307
