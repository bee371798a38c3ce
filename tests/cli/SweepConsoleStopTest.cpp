// `sweep` stopped by a Windows console's requests (Ctrl+C, Ctrl+Break,
// closing the console, logoff, shutdown), delivered as the console's handler
// thread delivers them while the sweep's thread is in the middle of a word:
// the word is finished whole, the sweep ends with the request's exit code,
// and a close keeps the handler holding on, since Windows would end the
// process the moment it returned. The same requests reach the watch in every
// build (ConsoleControlWatch::Deliver); the Windows build gets them from the
// console.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "PortWatch.h"
#include "WatchedPort.h"
#include "chip/FindDividers.h"
#include "chip/ProgrammingWord.h"
#include "chip/SweepPlan.h"
#include "cli/ConsoleControlWatch.h"
#include "cli/SweepCommand.h"
#include "link/ForwardingPort.h"
#include "serial/PortFactory.h"

namespace ics307 {
namespace {

using Answer = ConsoleControlWatch::Answer;
using namespace std::chrono_literals;

// A safety net against a sweep that never gets there, not a speed check.
constexpr auto kGenerous = 120s;

// Where the test holds the sweep's thread: at one rise of the shift clock,
// until let go. It lives apart from the port, which the sweep owns.
class Hold {
 public:
  explicit Hold(int rise) : rise_(rise) {}
  int rise() const { return rise_; }

  // On the sweep's thread, at that rise: waits until let go.
  void Reached() {
    std::unique_lock lock(mutex_);
    held_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  bool WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kGenerous, [this] { return held_; });
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  const int rise_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
};

// Holds the rise-th rise of RTS, counted over the whole sweep, before it
// reaches the chip.
class HoldingPort : public ForwardingPort {
 public:
  HoldingPort(std::unique_ptr<LinePort> inner, std::shared_ptr<Hold> hold)
      : ForwardingPort(*inner), owned_(std::move(inner)), hold_(std::move(hold)) {}

 private:
  LineStatus Pass(const LineCall& call) override {
    if (call.op == LineOp::RTS && call.value == 1 && ++rises_ == hold_->rise()) hold_->Reached();
    return Forward(call);
  }

  std::unique_ptr<LinePort> owned_;
  std::shared_ptr<Hold> hold_;
  int rises_ = 0;
};

// Reads the chip back as the sweep lets go of its port: the emulated chip
// goes with the port, so what it latched is read while it is still there.
class ReadBackOnClose : public ForwardingPort {
 public:
  ReadBackOnClose(std::unique_ptr<LinePort> inner, ChipReader read,
                  std::shared_ptr<std::optional<ChipReadback>> into)
      : ForwardingPort(*inner), owned_(std::move(inner)), read_(std::move(read)), into_(std::move(into)) {}
  ~ReadBackOnClose() override {
    if (read_) *into_ = read_();
  }

 private:
  std::unique_ptr<LinePort> owned_;
  ChipReader read_;
  std::shared_ptr<std::optional<ChipReadback>> into_;
};

// Output that tells when the sweep has flushed its rows: after each row,
// before it dwells.
class FlushedRows : public std::stringbuf {
 public:
  bool WaitForFlushes(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kGenerous, [this, count] { return flushes_ >= count; });
  }

 protected:
  int sync() override {
    const std::lock_guard lock(mutex_);
    ++flushes_;
    changed_.notify_all();
    return 0;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int flushes_ = 0;
};

std::string WordFor(int khz) { return HexBytes(MakeProgrammingWord(FindDividers(khz))); }
std::uint32_t WordValueFor(int khz) { return WordValue(MakeProgrammingWord(FindDividers(khz))); }

// The word column of the CSV rows after the header.
std::vector<std::string> RowWords(const std::string& out) {
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "step,pass,time_s,requested_khz,achieved_khz,clk2_khz,word");
  std::vector<std::string> words;
  while (std::getline(lines, line)) words.push_back(line.substr(line.rfind(',') + 1));
  return words;
}

int Count(const std::vector<LineCall>& calls, LineOp op, int level) {
  int n = 0;
  for (const LineCall& call : calls) n += call.op == op && call.value == level ? 1 : 0;
  return n;
}

// A sweep from 7000 kHz up in 10 kHz steps on the emulated chip, the port
// given by the test.
struct SweepRun {
  std::shared_ptr<PortWatch> watch = std::make_shared<PortWatch>();
  // What the chip had latched when the sweep closed its port.
  std::shared_ptr<std::optional<ChipReadback>> closed = std::make_shared<std::optional<ChipReadback>>();
  SweepCommand::Options options;

  SweepRun(std::chrono::milliseconds dwell, std::shared_ptr<Hold> hold) {
    options.port.simulate = true;
    options.dwell = dwell;
    options.csv = true;
    options.passes.reset();  // until stopped
    options.makePort = [this, hold](const PortOptions& portOptions) {
      ChosenPort made = MakePort(portOptions);
      std::unique_ptr<LinePort> port = std::make_unique<WatchedPort>(std::move(made.port), watch);
      if (hold) port = std::make_unique<HoldingPort>(std::move(port), hold);
      port = std::make_unique<ReadBackOnClose>(std::move(port), made.readBack, closed);
      made.port = std::move(port);
      return made;
    };
  }

  SweepCommand Command() const {
    auto plan = SweepPlan::Make(KHz(7000).hz(), KHz(7100).hz(), KHz(10).hz(), DialMapping{}, false);
    EXPECT_TRUE(std::holds_alternative<SweepPlan>(plan));
    return SweepCommand(std::get<SweepPlan>(plan), options);
  }
};

struct Stop {
  const char* name;
  std::vector<ConsoleControl> requests;  // in order, all while the word is under way
  std::vector<Answer> answers;           // what the handler does with each
  int exitCode;
  const char* signalName;
};

// The first request counts; later ones are taken too and change nothing (a
// request left to the system would end the process inside the word).
const Stop kStops[] = {
    {"ctrl_c", {ConsoleControl::CtrlC}, {Answer::Taken}, 130, "SIGINT"},
    {"ctrl_break", {ConsoleControl::CtrlBreak}, {Answer::Taken}, 143, "SIGTERM"},
    {"close", {ConsoleControl::Close}, {Answer::TakenHoldOn}, 143, "SIGTERM"},
    {"logoff", {ConsoleControl::Logoff}, {Answer::TakenHoldOn}, 143, "SIGTERM"},
    {"shutdown", {ConsoleControl::Shutdown}, {Answer::TakenHoldOn}, 143, "SIGTERM"},
    {"ctrl_c_then_close",
     {ConsoleControl::CtrlC, ConsoleControl::Close, ConsoleControl::CtrlBreak},
     {Answer::Taken, Answer::TakenHoldOn, Answer::Taken},
     130,
     "SIGINT"},
    {"ctrl_break_then_ctrl_c_twice",
     {ConsoleControl::CtrlBreak, ConsoleControl::CtrlC, ConsoleControl::CtrlC},
     {Answer::Taken, Answer::Taken, Answer::Taken},
     143,
     "SIGTERM"},
};

void PrintTo(const Stop& stop, std::ostream* os) { *os << stop.name; }

}  // namespace

// Each answer by its name in a failure's message.
void PrintTo(Answer answer, std::ostream* os) {
  switch (answer) {
    case Answer::LeftToSystem: *os << "LeftToSystem"; return;
    case Answer::Taken: *os << "Taken"; return;
    case Answer::TakenHoldOn: *os << "TakenHoldOn"; return;
  }
}

namespace {

class SweepConsoleStop : public testing::TestWithParam<Stop> {};

// Held at the 12th of the second word's 24 clock rises: the requests come
// then, on this thread, as the console's handler thread would bring them.
TEST_P(SweepConsoleStop, FinishesTheWordUnderWayAndEndsWithTheRequestsCode) {
  const Stop& stop = GetParam();
  const auto hold = std::make_shared<Hold>(24 + 12);
  SweepRun run(0ms, hold);
  const SweepCommand sweep = run.Command();
  std::ostringstream out, err;
  int code = -1;
  std::thread thread([&] { code = sweep.Run(out, err); });
  const bool held = hold->WaitUntilHeld();
  std::vector<Answer> answers;
  if (held) {
    for (ConsoleControl request : stop.requests) answers.push_back(ConsoleControlWatch::Deliver(request));
  }
  hold->Release();
  thread.join();
  ASSERT_TRUE(held) << "the sweep never reached the second word's 12th clock rise\n" << err.str();

  EXPECT_EQ(answers, stop.answers);
  EXPECT_EQ(code, stop.exitCode) << err.str();
  // Two words, the second one whole, and no third begun.
  const std::vector<LineCall> calls = run.watch->calls();
  EXPECT_EQ(Count(calls, LineOp::RTS, 1), 48);
  EXPECT_EQ(Count(calls, LineOp::DTR, 1), 2);
  EXPECT_EQ(Count(calls, LineOp::DTR, 0), 2);
  ASSERT_TRUE(run.closed->has_value()) << "the emulated chip could not be read back";
  const ChipReadback latched = **run.closed;
  EXPECT_TRUE(latched.faults.empty());
  EXPECT_EQ(latched.latchedWord, WordValueFor(7010));
  // The last row printed is the word the chip keeps.
  EXPECT_EQ(RowWords(out.str()), (std::vector<std::string>{WordFor(7000), WordFor(7010)}));
  EXPECT_EQ(err.str(), std::string("ics307: sweep stopped by ") + stop.signalName + "; the chip keeps " +
                           WordFor(7010) + " from step 2\n");
  // After the sweep, nothing watches: a request takes the system's course.
  EXPECT_EQ(ConsoleControlWatch::Deliver(ConsoleControl::Close), Answer::LeftToSystem);
}

INSTANTIATE_TEST_SUITE_P(Requests, SweepConsoleStop, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<Stop>& row) { return row.param.name; });

// Closing the console during an hour's dwell ends it at once: the handler
// holds on only as long as Windows waits, so the sweep must not sit out the
// dwell. The request comes once the first row is out, as the dwell begins.
TEST(SweepConsoleStopInDwell, ACloseEndsTheDwellAtOnce) {
  SweepRun run(3'600'000ms, nullptr);
  const SweepCommand sweep = run.Command();
  FlushedRows rows;
  std::ostream out(&rows);
  std::ostringstream err;
  int code = -1;
  std::thread thread([&] { code = sweep.Run(out, err); });
  // The header's flush, then the first row's, after its latch.
  const bool flushed = rows.WaitForFlushes(2);
  Answer answer = Answer::LeftToSystem;
  if (flushed) answer = ConsoleControlWatch::Deliver(ConsoleControl::Close);
  thread.join();
  ASSERT_TRUE(flushed);

  EXPECT_EQ(answer, Answer::TakenHoldOn);
  EXPECT_EQ(code, 143) << err.str();
  EXPECT_EQ(RowWords(rows.str()), std::vector<std::string>{WordFor(7000)});
  EXPECT_EQ(Count(run.watch->calls(), LineOp::DTR, 0), 1);
  EXPECT_EQ(err.str(), "ics307: sweep stopped by SIGTERM; the chip keeps " + WordFor(7000) + " from step 1\n");
}

}  // namespace
}  // namespace ics307
