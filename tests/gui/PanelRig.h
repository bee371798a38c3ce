#pragma once

// The rig the panel's tests share (PanelTest.cpp and the files beside it): a
// poster whose work waits for the test, a view that records what it was
// told, a settings file of the test's own, and a panel on the emulated chip
// behind a recording port.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Poster.h"
#include "gui/Panel.h"
#include "gui/PanelSetup.h"
#include "gui/PanelView.h"
#include "link/Ics307Emulator.h"
#include "link/RecordingPort.h"

namespace ics307 {

using namespace std::chrono_literals;

// Holds posted work until the test runs it, as the window's event loop would.
class QueuedPoster : public Poster {
 public:
  void Post(std::function<void()> work) override {
    const std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }
  // Runs what was posted so far; false when there was nothing.
  bool RunPosted() {
    std::vector<std::function<void()>> work;
    {
      const std::lock_guard lock(mutex_);
      work.swap(work_);
    }
    for (auto& w : work) w();
    return !work.empty();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> work_;
};

// What a window would show, as the panel told it.
class RecordingView : public PanelView {
 public:
  KHz slider{2000};  // where the slider starts
  int sliderShown = 0;  // how often the slider was moved for the panel
  std::string requested = " ", achieved = " ";
  std::string presets[2] = {"3500", "7000"};
  bool marked[2] = {false, false};
  int markCalls = 0;
  std::optional<bool> fine;
  std::string band, full;
  std::vector<std::string> fulls;  // every full text shown, in order
  std::optional<std::chrono::milliseconds> timer;  // running slow-transfer timer
  std::optional<std::chrono::milliseconds> settingsTimer;  // the settings timer, started and not yet fired
  std::optional<CalibrationOffer> offer;
  std::optional<MappingOffer> mappingOffer;
  // The slider's range and end labels as last shown; rangeShown: how often.
  KHz low{2000}, high{30000};
  std::string lowLabel = "2 MHz", highLabel = "30 MHz";
  int rangeShown = 0;
  std::optional<MemoryOffer> memoryOffer;  // the memory dialog last opened
  std::optional<MenuChoices> menu;  // the menu's ports and remote control as last shown
  int bandWidth = 1000;  // characters
  std::string decimalPoint = ".";  // the locale's

  void ShowSlider(KHz khz) override {
    slider = khz;
    ++sliderShown;
  }
  void ShowReadouts(const std::string& r, const std::string& a) override {
    requested = r;
    achieved = a;
  }
  void ShowPreset(int button, const std::string& text) override { presets[button - 1] = text; }
  std::string PresetText(int button) const override { return presets[button - 1]; }
  void MarkPreset(int button, bool rejected) override {
    marked[button - 1] = rejected;
    ++markCalls;
  }
  void ShowFine(bool f) override { fine = f; }
  void ShowStatus(const std::string& b, const std::string& f) override {
    band = b;
    full = f;
    if (fulls.empty() || fulls.back() != f) fulls.push_back(f);
  }
  void StartSlowTimer(std::chrono::milliseconds after) override { timer = after; }
  void StopSlowTimer() override { timer.reset(); }
  void StartSettingsTimer(std::chrono::milliseconds after) override { settingsTimer = after; }
  void OpenCalibration(const CalibrationOffer& o) override { offer = o; }
  void OpenMapping(const MappingOffer& o) override { mappingOffer = o; }
  void OpenMemory(const MemoryOffer& o) override { memoryOffer = o; }
  void ShowSliderRange(KHz l, KHz h, const std::string& lLabel, const std::string& hLabel) override {
    low = l;
    high = h;
    lowLabel = lLabel;
    highLabel = hLabel;
    ++rangeShown;
  }
  void ShowMenuChoices(const MenuChoices& m) override { menu = m; }
  BandRoom Band() const override { return {bandWidth, 10, 0}; }
  std::string DecimalPoint() const override { return decimalPoint; }
};

// A settings file in a folder of its own, gone with the test.
class ScratchFile {
 public:
  ScratchFile() {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("ics307-panel-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + std::to_string(counter++) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir_);
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string path() const { return (dir_ / "ics307.ini").string(); }
  std::string folder() const { return dir_.string(); }
  std::string Read() const {
    std::ifstream in(path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& text) const {
    std::ofstream(path(), std::ios::binary) << text;
  }

 private:
  std::filesystem::path dir_;
};

// A panel on the emulated chip, its port recorded, its reports held until
// the test delivers them.
struct Rig {
  explicit Rig(PanelSetup setup = Quick(), LinePort* port = nullptr) : recording(&chip) {
    setup.readBack = [this] { return chip.ReadBack(); };
    panel = std::make_unique<Panel>(view, poster, port ? *port : recording, std::move(setup));
  }
  static PanelSetup Quick() {
    PanelSetup setup;
    setup.slowTransfer = 10min;  // no slow-transfer note unless a test asks for it
    return setup;
  }
  void Idle() {
    panel->WaitForIdle();
    poster.RunPosted();  // deliveries posted meanwhile find nothing new
  }

  Ics307Emulator chip;
  RecordingPort recording;
  RecordingView view;
  QueuedPoster poster;
  std::unique_ptr<Panel> panel;
};

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace ics307
