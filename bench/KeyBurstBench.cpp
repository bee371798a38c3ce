// A held arrow key on the real window (offscreen), through the serial
// backend on a pseudo-terminal whose modem lines the preloaded interposer
// supplies, each line change made as slow as through a USB adapter
// (ICS307_FAKE_LINES_LATENCY_US): 0, 1 ms (FTDI, CP210x, CH340 on Linux) and
// 4 ms (PL2303, Windows). 30 Right keys at keyboard repeat rate, 33 ms apart.
//
//   lag_ms          last key press to the chip's last latch (the interposer's
//                   log of the rise of DTR), goal: one transfer + 50 ms
//   transfer_ms     one transfer on that port, from the log
//   gui_block_ms    the longest the event loop went without serving a 1 ms
//                   timer during the burst and until the last report, goal < 20 ms
//   transfers       how many words were latched for the 30 keys
//
// BM_KeyBurstSynchronous is the window as it was: the transfer inside the
// slider's change handler, on the window's thread.
//
// BM_LineSettingsPerTransfer counts the line settings that reach the system
// per transfer on an open port, over the whole range, against the 77 line
// calls of a transfer (each of which was one ioctl before the port skipped
// the settings that ask for a level a line already has).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "FakeModemLines.h"
#include "LineLog.h"
#include "link/LineTransfer.h"
#include "chip/ProgrammingWord.h"
#include "link/RecordingPort.h"
#include "link/Ics307Emulator.h"
#include "serial/SerialLinePort.h"
#include "chip/DialMapping.h"
#include "chip/FindDividers.h"
#include "chip/TunedRequest.h"
#include "engine/Retune.h"
#include "qt/Form1.h"

namespace {

using namespace ics307;

constexpr int kKeys = 30;
constexpr int kRepeatMs = 33;  // keyboard repeat, about 30 per second

std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The largest gap between two ticks of a 1 ms timer: how long the event loop was held.
class LoopProbe {
 public:
  LoopProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const std::int64_t now = MonotonicNs();
      if (last_ != 0) longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
  }
  void Start() { timer_.start(); }
  void Stop() { timer_.stop(); }
  double LongestMs() const { return static_cast<double>(longest_) / 1e6; }

 private:
  QTimer timer_;
  std::int64_t last_ = 0;
  std::int64_t longest_ = 0;
};

// Presses Right on `slider` kKeys times, kRepeatMs apart, with the probe
// running; keeps the loop going for `tail` after the last key. Returns the
// CLOCK_MONOTONIC time of the last press.
std::int64_t HoldRight(QScrollBar* slider, LoopProbe& probe, std::chrono::milliseconds tail) {
  QEventLoop loop;
  QTimer keys;
  keys.setTimerType(Qt::PreciseTimer);
  int pressed = 0;
  std::int64_t lastPress = 0;
  QObject::connect(&keys, &QTimer::timeout, [&] {
    lastPress = MonotonicNs();
    QTest::keyClick(slider, Qt::Key_Right);
    if (++pressed == kKeys) {
      keys.stop();
      QTimer::singleShot(tail, &loop, &QEventLoop::quit);
    }
  });
  probe.Start();
  keys.start(kRepeatMs);
  loop.exec();
  probe.Stop();
  return lastPress;
}

struct LogFacts {
  double lastLatchNs = 0;
  double transferMs = 0;  // median from DTR's fall to its rise, plus the last pause
  int latches = 0;
  bool lastWordRight = false;
};

LogFacts ReadLog(const LineLog& log, std::uint32_t lastWord) {
  LogFacts facts;
  std::vector<double> transfers;
  std::int64_t fall = -1;
  for (const LineLog::Event& e : log.events()) {
    if (e.line != LineOp::DTR) continue;
    if (e.level == 0) fall = e.ns;
    if (e.level == 1 && fall >= 0) {
      transfers.push_back(static_cast<double>(e.ns - fall) / 1e6 + kPauseMs);
      facts.lastLatchNs = static_cast<double>(e.ns);
    }
  }
  Ics307Emulator chip;
  log.ReplayInto(chip);
  facts.latches = chip.latchCount();
  facts.lastWordRight = chip.latchedWord() == lastWord && chip.faults().empty();
  if (!transfers.empty()) {
    std::sort(transfers.begin(), transfers.end());
    facts.transferMs = transfers[transfers.size() / 2];
  }
  return facts;
}

// Long enough for the last transfer to have ended: two transfers through the
// slowest adapter measured, and a margin. Only the probe's window depends on it.
std::chrono::milliseconds Tail(int latencyUs) {
  return std::chrono::milliseconds(2 * (kLineSettingsPerTransfer * latencyUs / 1000 + 6) + 100);
}

void Report(benchmark::State& state, const LogFacts& facts, std::int64_t lastPress,
            double guiBlockMs) {
  if (!facts.lastWordRight) {
    state.SkipWithError("the chip did not end on the last value");
    return;
  }
  const double lagMs = (facts.lastLatchNs - static_cast<double>(lastPress)) / 1e6;
  state.counters["lag_ms"] = lagMs;
  state.counters["transfer_ms"] = facts.transferMs;
  state.counters["lag_minus_transfer_ms"] = lagMs - facts.transferMs;
  state.counters["gui_block_ms"] = guiBlockMs;
  state.counters["transfers"] = facts.latches;
}

// The word the chip ends on for the slider's last value: under a mapping the
// word of the dial's CLK2 request.
std::uint32_t LastWord(int sliderValue, const DialMapping& mapping) {
  if (mapping.identity()) return WordValue(MakeProgrammingWord(FindDividers(sliderValue)));
  const auto clk2 = mapping.Clk2Request(KHz(sliderValue).hz(), false);
  return WordValue(MakeProgrammingWord(Tune(std::get<Hz>(clk2), TuningMode{}).setting));
}

void KeyBurst(benchmark::State& state, const DialMapping& mapping) {
  const int latencyUs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    FakeModemLines lines;
    lines.Apply(0, latencyUs);
    auto serial = std::make_unique<SerialLinePort>(lines.device());
    const SerialLinePort* view = serial.get();
    Form1Setup setup;
    setup.portName = [view] { return view->device(); };
    setup.mapping = mapping;
    Form1 form(std::move(serial), setup);
    form.show();
    form.waitForIdle();
    (void)lines.TakeLog();
    LoopProbe probe;
    auto* slider = form.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    const std::int64_t lastPress = HoldRight(slider, probe, Tail(latencyUs));
    form.waitForIdle();
    const LogFacts facts = ReadLog(lines.TakeLog(), LastWord(slider->value(), mapping));
    Report(state, facts, lastPress, probe.LongestMs());
  }
}

void BM_KeyBurst(benchmark::State& state) { KeyBurst(state, DialMapping()); }
BENCHMARK(BM_KeyBurst)->ArgName("latency_us")->Arg(0)->Arg(1000)->Arg(4000)
    ->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same keys under a dial mapping, CLK2 = 4 x (dial - 12 kHz): each
// retune maps the dial and works out the dial achieved besides the search;
// the figures are to stay those of BM_KeyBurst.
void BM_KeyBurstMapped(benchmark::State& state) {
  const auto mapping = DialMapping::Make(*Multiplier::Of(4, 1), *Offset::Of(Hz(-12'000)));
  KeyBurst(state, std::get<DialMapping>(mapping));
}
BENCHMARK(BM_KeyBurstMapped)->ArgName("latency_us")->Arg(0)->Arg(1000)->Arg(4000)
    ->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window as it was: the transfer inside the change handler.
void BM_KeyBurstSynchronous(benchmark::State& state) {
  const int latencyUs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    FakeModemLines lines;
    lines.Apply(0, latencyUs);
    SerialLinePort port(lines.device());
    if (!port.OPENCOM("COM1:").ok()) {
      state.SkipWithError("cannot open the pseudo-terminal");
      return;
    }
    QScrollBar slider(Qt::Horizontal);
    slider.setRange(2000, 30000);
    slider.setInvertedControls(false);  // Right raises the value, as in the window
    slider.show();
    auto ignore = [](const std::string&) {};
    QObject::connect(&slider, &QScrollBar::valueChanged,
                     [&](int value) {
                       (void)Retune(KHz(value).hz(), TuningMode{}, ignore, ignore, port);
                     });
    LoopProbe probe;
    const std::int64_t lastPress = HoldRight(&slider, probe, Tail(latencyUs));
    const LogFacts facts =
        ReadLog(lines.TakeLog(), WordValue(MakeProgrammingWord(FindDividers(slider.value()))));
    Report(state, facts, lastPress, probe.LongestMs());
  }
}
BENCHMARK(BM_KeyBurstSynchronous)->ArgName("latency_us")->Arg(0)->Arg(1000)->Arg(4000)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LineSettingsPerTransfer(benchmark::State& state) {
  for (auto _ : state) {
    FakeModemLines lines;
    lines.Apply();
    SerialLinePort serial(lines.device());
    RecordingPort port(&serial);
    if (!port.OPENCOM("COM1:").ok()) {
      state.SkipWithError("cannot open the pseudo-terminal");
      return;
    }
    std::vector<std::size_t> made;
    std::size_t lineCalls = 0;
    std::size_t firstAfterOpen = 0;
    for (int request = 2000; request <= 30000; request += 250) {
      port.ClearCalls();
      if (!SendProgrammingWord(port, FindDividers(request)).ok()) {
        state.SkipWithError("a transfer failed");
        return;
      }
      for (const LineCall& c : port.calls()) lineCalls += c.op == LineOp::DELAY ? 0 : 1;
      made.push_back(lines.TakeLog().events().size());
      if (made.size() == 1) firstAfterOpen = made.front();
    }
    std::sort(made.begin(), made.end());
    double sum = 0;
    for (std::size_t m : made) sum += static_cast<double>(m);
    state.counters["line_calls_per_transfer"] = static_cast<double>(lineCalls) / static_cast<double>(made.size());
    state.counters["settings_mean"] = sum / static_cast<double>(made.size());
    state.counters["settings_min"] = static_cast<double>(made.front());
    state.counters["settings_max"] = static_cast<double>(made.back());
    state.counters["settings_first_after_open"] = static_cast<double>(firstAfterOpen);
    state.counters["transfers"] = static_cast<double>(made.size());
  }
}
BENCHMARK(BM_LineSettingsPerTransfer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The interposer must be loaded before Qt resolves ioctl: start again with it.
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload == nullptr || std::string(preload).find(ICS307_INTERPOSER) == std::string::npos) {
    setenv("LD_PRELOAD", ICS307_INTERPOSER, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    execv("/proc/self/exe", argv);
    return 127;
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
