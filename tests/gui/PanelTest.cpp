// The panel against a view that records what it was told: the user's inputs
// go in, and what the window would show comes out, with the emulated chip
// (through a recording port) behind it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GatedPort.h"
#include "link/RecordingPort.h"
#include "link/Ics307Emulator.h"
#include "gui/CalibrationTexts.h"
#include "gui/ConnectionChoices.h"
#include "gui/ConnectionTexts.h"
#include "gui/Panel.h"
#include "gui/PanelView.h"
#include "gui/RemoteSwitch.h"
#include "gui/StatusTexts.h"
#include "settings/SettingsPlatform.h"
#include "settings/UserSettings.h"
#include "chip/FindDividers.h"
#include "chip/ReadoutText.h"
#include "engine/Poster.h"

namespace ics307 {
namespace {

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
  int slider = 2000;  // where the slider starts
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
  std::optional<MenuChoices> menu;  // the menu's ports and remote control as last shown
  int bandWidth = 1000;  // characters

  void ShowSlider(int khz) override {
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
  void ShowMenuChoices(const MenuChoices& m) override { menu = m; }
  BandRoom Band() const override { return {bandWidth, 10, 0}; }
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

std::string Achieved(int khz) { return AchievedReadoutText(FindDividers(khz).OutputKHz); }

std::size_t CharacterCountOf(const std::string& utf8) {
  std::size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Polls `done` every millisecond until it holds; false after 30 s, a guard
// that only stops a hang.
bool PollUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// One input of the user's, or of a remote client.
struct Input {
  enum Kind { Slider, Type, Click, Edit, Fine, Remote } kind;
  int value = 0;  // kHz, the button, or fine on/off
  std::string text;
};

Input SliderTo(int khz) { return {Input::Slider, khz, {}}; }
Input TypePreset(int button, std::string text) { return {Input::Type, button, std::move(text)}; }
Input ClickPreset(int button) { return {Input::Click, button, {}}; }
Input EditPreset(int button) { return {Input::Edit, button, {}}; }
Input FineTuning(bool on) { return {Input::Fine, on ? 1 : 0, {}}; }
Input RemoteSet(int khz) { return {Input::Remote, khz, {}}; }

void Apply(Rig& rig, const Input& in) {
  switch (in.kind) {
    case Input::Slider:
      rig.view.slider = in.value;  // the user moved it
      rig.panel->SliderMoved(in.value);
      break;
    case Input::Type: rig.view.presets[in.value - 1] = in.text; break;
    case Input::Click: rig.panel->PresetClicked(in.value); break;
    case Input::Edit: rig.panel->PresetEdited(in.value); break;
    case Input::Fine: rig.panel->FineToggled(in.value != 0); break;
    case Input::Remote: rig.panel->TuneTo(in.value * 1000); break;
  }
}

struct Case {
  const char* name;
  std::vector<Input> inputs;
  int slider;              // HScroll1 afterwards
  std::string requested;   // Text1
  std::string achieved;    // Text2
  bool marked1, marked2;   // the presets marked as refused
  int latches;             // words the chip latched
  std::string statusPart;  // a part of the full status text
  bool statusHasPart = true;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"nothing sent before the first move", {}, 2000, " ", " ", false, false, 0,
       "Emulierter Chip: noch nicht programmiert."},
      {"slider moved", {SliderTo(3501)}, 3501, "3501", Achieved(3501), false, false, 1,
       EmulatedChipText(static_cast<long long>(FindDividers(3501).OutputKHz * 10), false)},
      {"f1 sets the slider", {ClickPreset(1)}, 3500, "3500", Achieved(3500), false, false, 1,
       "liefert 3500 kHz"},
      {"f2 sets the slider", {ClickPreset(2)}, 7000, "7000", Achieved(7000), false, false, 1,
       "liefert 7000 kHz"},
      {"a preset equal to the slider still programs the chip",
       {SliderTo(3500), ClickPreset(1)}, 3500, "3500", Achieved(3500), false, false, 2,
       "liefert 3500 kHz"},
      {"a preset with no number is refused and marked",
       {SliderTo(4000), TypePreset(1, "abc"), ClickPreset(1)}, 4000, "4000", Achieved(4000),
       true, false, 1, "f1: „abc“ ist keine Zahl. Erlaubt sind 2000 bis 30000 kHz; Schieber bleibt bei 4000 kHz."},
      {"a preset out of range is refused and marked",
       {TypePreset(2, "1999"), ClickPreset(2)}, 2000, " ", " ", false, true, 0,
       "f2: 1999 kHz liegt außerhalb des Bereichs."},
      {"an empty preset is refused",
       {TypePreset(2, "  "), ClickPreset(2)}, 2000, " ", " ", false, true, 0, "f2: Die Vorgabe ist leer."},
      {"editing a refused preset takes its mark away",
       {TypePreset(1, "x"), ClickPreset(1), EditPreset(1)}, 2000, " ", " ", false, false, 0,
       "ist keine Zahl"},
      {"a refused preset taken after an edit clears the notice",
       {TypePreset(1, "x"), ClickPreset(1), TypePreset(1, "5000"), ClickPreset(1)}, 5000, "5000",
       Achieved(5000), false, false, 1, "Erlaubt sind", false},
      {"fine tuning retunes what was programmed",
       {SliderTo(7000), FineTuning(true)}, 7000, "7000", " 7000.000", false, false, 2,
       "liefert 7000.000 kHz"},
      {"fine tuning before any move sends nothing", {FineTuning(true)}, 2000, " ", " ", false, false, 0,
       "noch nicht programmiert"},
      {"a remote set moves the slider", {RemoteSet(14074)}, 14074, "14074", Achieved(14074), false,
       false, 1, "liefert"},
      {"a remote set beyond the slider's end stops there", {RemoteSet(40000)}, 30000, "30000",
       Achieved(30000), false, false, 1, "liefert"},
      {"a remote set to the chip's word sends nothing", {SliderTo(2500), RemoteSet(2500)}, 2500,
       "2500", Achieved(2500), false, false, 1, "liefert"},
      {"a VCO beyond the chip's range is noted", {SliderTo(2001)}, 2001, "2001", Achieved(2001),
       false, false, 1, VcoOutOfRangeText(FindDividers(2001).VcoKHz)},
  };
  return cases;
}

TEST(Panel, InputsAndWhatTheViewShows) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.Idle();
    for (const Input& in : c.inputs) {
      Apply(rig, in);
      rig.Idle();
    }
    EXPECT_EQ(rig.view.slider, c.slider);
    EXPECT_EQ(rig.panel->tunedKHz(), c.slider);
    EXPECT_EQ(rig.view.requested, c.requested);
    EXPECT_EQ(rig.view.achieved, c.achieved);
    EXPECT_EQ(rig.view.marked[0], c.marked1);
    EXPECT_EQ(rig.view.marked[1], c.marked2);
    EXPECT_EQ(rig.chip.latchCount(), c.latches);
    EXPECT_EQ(Contains(rig.view.full, c.statusPart), c.statusHasPart) << rig.view.full;
    EXPECT_EQ(rig.panel->statusText(), rig.view.full);
    EXPECT_TRUE(rig.chip.faults().empty());
  }
}

// A preset refused twice is marked once; the view is not told again.
TEST(Panel, ARefusedPresetIsMarkedOnce) {
  Rig rig;
  rig.view.presets[0] = "zz";
  rig.panel->PresetClicked(1);
  rig.panel->PresetClicked(1);
  EXPECT_EQ(rig.view.markCalls, 1);
}

// The engine's reports come back only through the poster, on the panel's thread.
TEST(Panel, ReportsArriveThroughThePoster) {
  Rig rig;
  EXPECT_EQ(rig.view.full, PortOpeningText("COM1:"));
  rig.panel->SliderMoved(3500);
  EXPECT_EQ(rig.view.full, PortOpeningText("COM1:"));  // nothing delivered yet
  ASSERT_TRUE(PollUntil([&] {
    rig.poster.RunPosted();
    return Contains(rig.view.full, "liefert 3500 kHz");
  })) << rig.view.full;
}

// Reports posted for a panel that is gone by the time they run find nothing.
TEST(Panel, APostedDeliveryOutlivingThePanelIsDropped) {
  Rig rig;
  rig.panel->SliderMoved(3500);
  rig.panel.reset();  // waits for the transfer; its reports stay posted
  EXPECT_TRUE(rig.poster.RunPosted());
  EXPECT_EQ(rig.view.full, PortOpeningText("COM1:"));
}

// A port that cannot be opened: the readouts work all the same, and the
// status says why; the next move tries again.
TEST(Panel, AFailedOpenIsShownAndTheReadoutsStillWork) {
  Ics307Emulator chip;
  RecordingPort port(&chip);
  port.FailCall(1, LineFault::PermissionDenied, "Permission denied");
  RecordingView view;
  QueuedPoster poster;
  Panel panel(view, poster, port, Rig::Quick());
  panel.WaitForIdle();
  EXPECT_TRUE(Contains(view.full, "Port „COM1:“ lässt sich nicht öffnen: keine Berechtigung "
                                  "(Permission denied)")) << view.full;
  EXPECT_TRUE(Contains(view.full, "dialout")) << view.full;
  EXPECT_EQ(view.band, "Port „COM1:“ nicht geöffnet: keine Berechtigung.");
  panel.SliderMoved(3501);
  panel.WaitForIdle();
  EXPECT_EQ(view.requested, "3501");
  EXPECT_EQ(view.full, PortReadyText("COM1:"));
}

// A band too narrow for the port's name: the band cuts the name in the
// middle, the full text keeps it whole.
TEST(Panel, ALongPortNameIsCutInTheBandOnly) {
  Ics307Emulator chip;
  RecordingPort port(&chip);
  RecordingView view;
  view.bandWidth = 40;
  QueuedPoster poster;
  PanelSetup setup = Rig::Quick();
  const std::string name = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  setup.portName = [name] { return name; };
  Panel panel(view, poster, port, setup);
  panel.WaitForIdle();
  EXPECT_EQ(view.full, PortReadyText(name));
  EXPECT_LE(CharacterCountOf(view.band), 40u) << view.band;
  EXPECT_TRUE(Contains(view.band, "…")) << view.band;
  EXPECT_TRUE(Contains(view.band, "offen und bereit")) << view.band;
}

// While a transfer runs past the slow-transfer time the port's line says so,
// and afterwards how long it took.
TEST(Panel, ASlowTransferIsToldWhileItRunsAndAfter) {
  Ics307Emulator chip;
  RecordingPort recording(&chip);
  GatedPort gate(recording);
  const GatedPort::ReleaseAtExit release(gate);
  RecordingView view;
  QueuedPoster poster;
  PanelSetup setup;
  setup.slowTransfer = 0ms;  // every transfer counts as slow
  Panel panel(view, poster, gate, setup);
  panel.WaitForIdle();
  gate.Arm();
  panel.SliderMoved(3500);
  gate.WaitUntilHeld();  // the transfer has started and waits at its first line operation
  ASSERT_TRUE(PollUntil([&] {
    poster.RunPosted();
    return view.timer.has_value();
  }));
  EXPECT_EQ(*view.timer, 0ms);
  EXPECT_EQ(view.full, PortReadyText("COM1:"));
  panel.SlowTimerFired();
  EXPECT_EQ(view.full, PortReadyText("COM1:") + " Übertragung läuft …");
  gate.Release();
  panel.WaitForIdle();
  EXPECT_FALSE(view.timer.has_value());
  EXPECT_TRUE(Contains(view.full, PortReadyText("COM1:") + " (Übertragung ")) << view.full;
  EXPECT_TRUE(view.full.ends_with(" ms)")) << view.full;
  panel.SlowTimerFired();  // a shot that comes late tells nothing
  EXPECT_FALSE(Contains(view.full, "läuft")) << view.full;
}

// What the calibration dialog is offered and what it accepts.
TEST(Panel, CalibrationOfferedTakenAndRefused) {
  ScratchFile file;
  UserSettings settings(file.path());
  PanelSetup setup = Rig::Quick();
  setup.settings = &settings;
  Rig rig(setup);
  rig.Idle();
  rig.panel->CalibrateRequested();
  ASSERT_TRUE(rig.view.offer.has_value());
  EXPECT_EQ(rig.view.offer->intro, CalibrationNotProgrammedText());
  EXPECT_FALSE(rig.view.offer->canMeasure);
  EXPECT_FALSE(rig.view.offer->canReset);

  rig.panel->SliderMoved(7000);
  rig.Idle();
  rig.panel->CalibrateRequested();
  EXPECT_TRUE(rig.view.offer->canMeasure);
  EXPECT_TRUE(rig.view.offer->intro.starts_with("Der Chip ist auf 7000 kHz eingestellt")) << rig.view.offer->intro;

  struct Refusal {
    const char* typed;
    std::string why;
  };
  for (const Refusal& r : std::vector<Refusal>{
           {"abc", MeasuredNotANumberText("abc")},
           {"7000,1,2", MeasuredNotANumberText("7000,1,2")},
           {"0", "Der Messwert muss über 0 kHz liegen."},
           {"1", "außerhalb 5000–27000 kHz"}}) {
    const auto refusal = rig.panel->EnterCalibration(r.typed);
    ASSERT_TRUE(refusal.has_value()) << r.typed;
    EXPECT_TRUE(Contains(*refusal, r.why)) << *refusal;
  }
  EXPECT_EQ(rig.chip.latchCount(), 1);  // nothing refused was sent

  // " 7000,21 " as a German user types it: 21 Hz high on 7000 kHz.
  EXPECT_EQ(rig.panel->EnterCalibration(" 7000,21 "), std::nullopt);
  rig.Idle();
  EXPECT_EQ(rig.chip.latchCount(), 2);  // the chip gets the words for the new reference at once
  EXPECT_TRUE(Contains(rig.view.full, "Kalibrierte Referenz 20000.6 kHz")) << rig.view.full;
  EXPECT_TRUE(Contains(file.Read(), "20000.6")) << file.Read();

  rig.panel->CalibrateRequested();
  EXPECT_TRUE(rig.view.offer->canReset);
  rig.panel->ResetCalibration();
  rig.Idle();
  EXPECT_FALSE(Contains(rig.view.full, "Referenz")) << rig.view.full;
  EXPECT_FALSE(Contains(file.Read(), "20000.6")) << file.Read();
}

// What is remembered and when: a preset when its button takes it, fine
// tuning when toggled, every preset and the last programmed frequency on closing.
TEST(Panel, SettingsAreRememberedAndReadBack) {
  ScratchFile file;
  {
    UserSettings settings(file.path());
    PanelSetup setup = Rig::Quick();
    setup.settings = &settings;
    setup.recordProgrammed = true;
    Rig rig(setup);
    rig.Idle();
    rig.view.presets[1] = "10100";
    rig.panel->PresetClicked(2);
    rig.Idle();
    EXPECT_TRUE(Contains(file.Read(), "10100")) << file.Read();
    rig.panel->FineToggled(true);
    rig.Idle();
    rig.view.presets[0] = "not yet";  // edited, never taken: kept on closing
    EXPECT_FALSE(Contains(file.Read(), "not yet"));
    EXPECT_FALSE(Contains(file.Read(), "programmed"));
    rig.panel->Closing();
  }
  UserSettings settings(file.path());
  EXPECT_EQ(settings.presetText(1), "not yet");
  EXPECT_EQ(settings.presetText(2), "10100");
  EXPECT_TRUE(settings.fine());
  EXPECT_EQ(settings.programmedText(), "10100");
  EXPECT_TRUE(settings.programmedFine());

  PanelSetup setup = Rig::Quick();
  setup.settings = &settings;
  Rig again(setup);
  EXPECT_EQ(again.view.presets[0], "not yet");
  EXPECT_EQ(again.view.presets[1], "10100");
  EXPECT_EQ(again.view.fine, true);
  EXPECT_TRUE(again.panel->fine());
}

// The emulated chip is not the one on the port: without recordProgrammed
// nothing is recorded on closing, and nothing when nothing was programmed.
TEST(Panel, ClosingRecordsOnlyAFrequencyReallyProgrammed) {
  for (const bool record : {false, true}) {
    ScratchFile file;
    UserSettings settings(file.path());
    PanelSetup setup = Rig::Quick();
    setup.settings = &settings;
    setup.recordProgrammed = record;
    Rig rig(setup);
    rig.Idle();
    rig.panel->Closing();
    EXPECT_EQ(UserSettings(file.path()).programmedText(), std::nullopt);
    rig.panel->SliderMoved(5000);
    rig.Idle();
    rig.panel->Closing();
    EXPECT_EQ(UserSettings(file.path()).programmedText(),
              record ? std::optional<std::string>("5000") : std::nullopt);
  }
}

// A settings file that cannot be used is said so, never written, and the
// panel runs on its built-in presets.
TEST(Panel, AnUnusableSettingsFileIsToldAndLeftAlone) {
  ScratchFile file;
  const std::string garbage = "[Window]\nf1=\"12000\n";  // a quote never closed
  file.Write(garbage);
  UserSettings settings(file.path());
  ASSERT_TRUE(settings.problem().has_value());
  PanelSetup setup = Rig::Quick();
  setup.settings = &settings;
  setup.recordProgrammed = true;
  Rig rig(setup);
  rig.Idle();
  EXPECT_TRUE(Contains(rig.view.full, "Einstellungsdatei „" + file.path() + "“")) << rig.view.full;
  EXPECT_TRUE(Contains(rig.view.full, "es gelten die eingebauten Werte")) << rig.view.full;
  EXPECT_EQ(rig.view.presets[0], "3500");
  rig.panel->PresetClicked(1);
  rig.panel->FineToggled(true);
  rig.Idle();
  rig.panel->Closing();
  EXPECT_EQ(file.Read(), garbage);
  // Another notice goes first while there is one.
  rig.view.presets[1] = "x";
  rig.panel->PresetClicked(2);
  EXPECT_TRUE(Contains(rig.view.full, "f2:")) << rig.view.full;
  EXPECT_FALSE(Contains(rig.view.full, "Einstellungsdatei")) << rig.view.full;
}

// Another program of the user's (a set, a calibrate) holds the settings
// file's lock while it writes: the panel does not wait for it. The change
// reads as made, is kept, and is written on the settings timer once the
// lock is free; nothing is said meanwhile.
TEST(Panel, ASettingWaitsForTheLockOnTheSettingsTimer) {
  ScratchFile file;
  UserSettings settings(file.path());
  PanelSetup setup = Rig::Quick();
  setup.settings = &settings;
  Rig rig(setup);
  rig.Idle();
  settings_platform::LockAttempt other = settings_platform::LockFor(file.path(), 0ms);
  ASSERT_EQ(other.outcome, settings_platform::LockAttempt::Outcome::Taken) << other.failure;
  rig.view.presets[1] = "10100";
  rig.panel->PresetClicked(2);
  rig.Idle();
  EXPECT_EQ(rig.chip.latchCount(), 1);  // the chip does not wait either
  EXPECT_EQ(rig.view.settingsTimer, std::optional(200ms));
  EXPECT_EQ(file.Read(), "");
  EXPECT_EQ(settings.presetText(2), "10100");
  EXPECT_FALSE(Contains(rig.view.full, "Einstellung")) << rig.view.full;

  rig.view.settingsTimer.reset();
  rig.panel->SettingsTimerFired();  // still held: once more
  EXPECT_EQ(rig.view.settingsTimer, std::optional(200ms));
  EXPECT_EQ(file.Read(), "");

  other.lock.reset();
  rig.view.settingsTimer.reset();
  rig.panel->SettingsTimerFired();
  EXPECT_EQ(UserSettings(file.path()).presetText(2), "10100");
  EXPECT_EQ(rig.view.settingsTimer, std::nullopt);
  EXPECT_FALSE(Contains(rig.view.full, "Einstellung")) << rig.view.full;
}

// Held for all of five seconds: said in German, and the changes stay kept;
// the next change writes them with its own, and the notice goes. What is
// still kept when the window closes is the program's to write.
TEST(Panel, ALockHeldForFiveSecondsIsToldAndTheNextChangeWritesAll) {
  ScratchFile file;
  UserSettings settings(file.path());
  PanelSetup setup = Rig::Quick();
  setup.settings = &settings;
  Rig rig(setup);
  rig.Idle();
  settings_platform::LockAttempt other = settings_platform::LockFor(file.path(), 0ms);
  ASSERT_EQ(other.outcome, settings_platform::LockAttempt::Outcome::Taken) << other.failure;
  rig.view.presets[1] = "10100";
  rig.panel->PresetClicked(2);
  rig.Idle();
  int shots = 0;
  while (rig.view.settingsTimer && shots < 100) {
    rig.view.settingsTimer.reset();
    rig.panel->SettingsTimerFired();
    ++shots;
  }
  EXPECT_EQ(shots, 25);  // 25 x 200 ms
  const std::string told = "Einstellung nicht gespeichert: Einstellungsdatei „" + file.path() +
                           "“ ist seit 5 s von einem anderen Programm gesperrt. Neuer Versuch bei der "
                           "nächsten Änderung.";
  EXPECT_TRUE(rig.view.full.starts_with(told)) << rig.view.full;
  EXPECT_EQ(file.Read(), "");

  other.lock.reset();
  rig.panel->FineToggled(true);
  EXPECT_EQ(UserSettings(file.path()).presetText(2), "10100");
  EXPECT_TRUE(UserSettings(file.path()).fine());
  EXPECT_FALSE(Contains(rig.view.full, "Einstellung")) << rig.view.full;

  other = settings_platform::LockFor(file.path(), 0ms);
  ASSERT_EQ(other.outcome, settings_platform::LockAttempt::Outcome::Taken) << other.failure;
  rig.view.presets[0] = "7074";
  rig.panel->Closing();
  rig.panel.reset();
  EXPECT_TRUE(settings.pending());
  EXPECT_EQ(UserSettings(file.path()).presetText(1), std::nullopt);
  other.lock.reset();
  settings.setWaitForLock(true);
  EXPECT_EQ(settings.WritePending(), std::nullopt);
  EXPECT_EQ(UserSettings(file.path()).presetText(1), "7074");
}

struct NotSavedRow {
  const char* what;
  SettingsFailure failure;
  const char* told;  // after "Einstellung nicht gespeichert: "
};

SettingsFailure Failed(SettingsFailure::Cause cause, std::string detail = {}) {
  SettingsFailure f;
  f.cause = cause;
  f.path = "/home/me/.config/ics307/ics307.ini";
  f.lockPath = "/home/me/.config/ics307/.ics307.ini.lock";
  f.detail = std::move(detail);
  f.lockOwner = 1001;
  f.waited = 5s;
  return f;
}

// Every reason a change was not saved, as the status line tells it: in
// German, with nothing of the command line's English but the system's own
// words in brackets.
TEST(Panel, EveryReasonASettingWasNotSavedIsToldInGerman) {
  using Cause = SettingsFailure::Cause;
  SettingsFailure unusable = Failed(Cause::Unusable);
  unusable.problem = SettingsProblem{SettingsProblem::Reason::Fifo, unusable.path, unusable.path, 0, {}};
  const NotSavedRow rows[] = {
      {"unusable", unusable,
       "Einstellungsdatei „/home/me/.config/ics307/ics307.ini“ ist eine benannte Pipe, keine Datei; sie bleibt "
       "unverändert."},
      {"no folder", Failed(Cause::NoFolder, "Permission denied"),
       "der Ordner für Einstellungsdatei „/home/me/.config/ics307/ics307.ini“ lässt sich nicht anlegen "
       "(Permission denied)."},
      {"held", Failed(Cause::LockHeld),
       "Einstellungsdatei „/home/me/.config/ics307/ics307.ini“ ist seit 5 s von einem anderen Programm "
       "gesperrt. Neuer Versuch bei der nächsten Änderung."},
      {"a link", Failed(Cause::LockIsLink),
       "die Sperrdatei „/home/me/.config/ics307/.ics307.ini.lock“ ist ein Verweis und wird nicht benutzt; bitte "
       "löschen."},
      {"no file", Failed(Cause::LockNotAFile),
       "die Sperrdatei „/home/me/.config/ics307/.ics307.ini.lock“ ist keine gewöhnliche Datei und wird nicht "
       "geöffnet; bitte löschen."},
      {"another user's", Failed(Cause::LockForeign),
       "die Sperrdatei „/home/me/.config/ics307/.ics307.ini.lock“ gehört einem anderen Benutzer (Benutzer-ID "
       "1001); bitte löschen."},
      {"lock failed", Failed(Cause::LockFailed, "Not a directory"),
       "Einstellungsdatei „/home/me/.config/ics307/ics307.ini“ lässt sich nicht sperren (Not a directory)."},
      {"write-protected", Failed(Cause::WriteProtected),
       "Einstellungsdatei „/home/me/.config/ics307/ics307.ini“ ist schreibgeschützt (der Besitzer hat kein "
       "Schreibrecht) und bleibt unverändert."},
      {"not written", Failed(Cause::NotWritten, "No space left on device"),
       "Einstellungsdatei „/home/me/.config/ics307/ics307.ini“ lässt sich nicht schreiben (No space left on "
       "device)."},
  };
  for (const NotSavedRow& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string text = SettingsNotSavedText(row.failure);
    EXPECT_EQ(text, std::string("Einstellung nicht gespeichert: ") + row.told);
    for (const char* english : {"could not", "settings file", "lock file", "cannot", "another program"}) {
      EXPECT_FALSE(Contains(text, english)) << text;
    }
  }
}

// The remote control's line stands on top; with a reference not the
// board's crystal, the reference shares it.
TEST(Panel, TheRemoteControlLineStandsOnTop) {
  PanelSetup setup = Rig::Quick();
  setup.reference = {20000.5, ReferenceSource::Given, std::nullopt};
  Rig rig(setup);
  rig.Idle();
  EXPECT_EQ(rig.view.full, "Emulierter Chip: noch nicht programmiert.\n" +
                               GivenReferenceText(20000.5));
  rig.panel->setRemoteNote(RemoteControlText("127.0.0.1:4532", 2));
  EXPECT_EQ(rig.view.full, "Fernsteuerung an 127.0.0.1:4532, 2 Verbindungen · " +
                               GivenReferenceText(20000.5) +
                               "\nEmulierter Chip: noch nicht programmiert.");
}

// Each transfer's report reaches the listener once the panel has shown it.
TEST(Panel, TheTransferListenerHearsEachTransfer) {
  Rig rig;
  rig.Idle();
  std::vector<std::uint64_t> tickets;
  rig.panel->setTransferListener([&](const TransferReport& r) {
    EXPECT_TRUE(Contains(rig.view.full, "Emulierter Chip")) << rig.view.full;
    tickets.push_back(r.ticket);
  });
  const RetuneEngine::Submission first = rig.panel->TuneTo(3000000);
  rig.Idle();
  const RetuneEngine::Submission second = rig.panel->TuneTo(7074000);
  rig.Idle();
  EXPECT_NE(first.ticket, 0u);
  EXPECT_EQ(tickets, (std::vector<std::uint64_t>{first.ticket, second.ticket}));
}

// The machine's ports as a test lists and makes them: the first is the
// system console, which "COM1:" stands for here. Every port made is an
// emulated chip of its own behind a recording port, so that each one's
// words can be looked at after the panel has let go of it.
struct FakePorts {
  std::vector<SerialPortEntry> listed = {{"/dev/ttyS0", "serial8250", true},
                                         {"/dev/ttyUSB0", "FT232R USB UART (ftdi_sio)", false}};
  std::vector<PortOptions> made;
  std::vector<std::unique_ptr<Ics307Emulator>> chips;  // one per port made, in order

  ConnectionChoices::Ports Ports() {
    ConnectionChoices::Ports ports;
    ports.list = [this] { return listed; };
    ports.com1 = "/dev/ttyS0";
    ports.make = [this](const PortOptions& options) {
      made.push_back(options);
      chips.push_back(std::make_unique<Ics307Emulator>(Ics307Emulator::Levels{}, false,
                                                       options.referenceKHz));
      Ics307Emulator* chip = chips.back().get();
      ChosenPort chosen;
      chosen.port = std::make_unique<RecordingPort>(chip);
      // As a serial port names itself before it has resolved "COM1:".
      const std::string name = options.simulate          ? "Emulator"
                               : options.device.empty() ? "COM1:"
                                                        : options.device;
      chosen.name = [name] { return name; };
      if (options.simulate) chosen.readBack = [chip] { return chip->ReadBack(); };
      return chosen;
    };
    return ports;
  }
  const Ics307Emulator& lastChip() const { return *chips.back(); }
};

// The window's server as a test switches it: it listens unless told why it
// cannot, and, like the window's, tells the panel its note once the panel
// is there to hear it.
class FakeRemote : public RemoteSwitch {
 public:
  std::optional<std::string> refusal;  // why Start fails; nothing: it listens
  int starts = 0, stops = 0;
  bool on = false;
  Panel* panel = nullptr;

  std::optional<std::string> Start() override {
    ++starts;
    if (refusal) return refusal;
    on = true;
    if (panel != nullptr) panel->setRemoteNote(RemoteControlText(address(), 0));
    return std::nullopt;
  }
  void Stop() override {
    ++stops;
    on = false;
  }
  bool running() const override { return on; }
  std::string address() const override { return "127.0.0.1:4532"; }
};

// A panel with the menu's ports and remote control, its choices remembered
// in a settings file of its own; the start port made as the program makes it.
struct MenuRig {
  explicit MenuRig(const PortOptions& given = {}, bool listenGiven = false,
                   const std::string& stored = {}, ReferenceChoice reference = {}) {
    if (!stored.empty()) file.Write(stored);
    settings = std::make_unique<UserSettings>(file.path());
    choices = std::make_unique<ConnectionChoices>(ports.Ports(), settings.get(), given, listenGiven);
    if (listenGiven) remote.on = true;  // the program listened before the window was made
    ChosenPort start = choices->MakePort(reference.referenceKHz);
    PanelSetup setup = Rig::Quick();
    setup.portName = start.name;
    setup.readBack = start.readBack;
    setup.reference = reference;
    setup.settings = settings.get();
    setup.recordProgrammed = !choices->port().emulated;
    setup.connections = choices.get();
    setup.remote = &remote;
    panel = std::make_unique<Panel>(view, poster, std::move(start.port), setup);
    remote.panel = panel.get();
    Idle();
  }
  void Idle() {
    panel->WaitForIdle();
    poster.RunPosted();
  }
  // The index of the port entry that reads `text`, as a user finds it in the menu.
  std::size_t Entry(const std::string& text) const {
    const auto& entries = view.menu->ports;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].text == text) return i;
    }
    ADD_FAILURE() << "no entry " << text;
    return entries.size();
  }
  std::string Checked() const {
    std::string checked;
    for (const MenuChoices::Entry& e : view.menu->ports) {
      if (e.checked) checked += (checked.empty() ? "" : " + ") + e.text;
    }
    return checked;
  }

  ScratchFile file;
  FakePorts ports;
  FakeRemote remote;
  std::unique_ptr<UserSettings> settings;
  std::unique_ptr<ConnectionChoices> choices;
  RecordingView view;
  QueuedPoster poster;
  std::unique_ptr<Panel> panel;
};

// The settings file as a Linux build writes it: on Windows its lines end in "\r\n".
std::string UnixLines(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

const std::string kConsoleEntry = "/dev/ttyS0 – serial8250 (Systemkonsole)";
const std::string kUsbEntry = "/dev/ttyUSB0 – FT232R USB UART (ftdi_sio)";

PortOptions Simulate() {
  PortOptions options;
  options.simulate = true;
  return options;
}

PortOptions Device(const std::string& device) {
  PortOptions options;
  options.deviceGiven = true;
  options.device = device;
  return options;
}

// Which port and remote control a start takes: the command line for this
// run, else the menu's last choice, else "COM1:" without remote control;
// the start stores nothing.
TEST(PanelMenu, TheCommandLineOverridesTheRememberedChoiceForOneRun) {
  struct Row {
    const char* name;
    std::string stored;  // the settings file before the start
    PortOptions given;
    bool listenGiven;
    PortChoice port;
    bool remote;
  };
  const std::string usb1 = "[window]\nport=/dev/ttyUSB1\n";
  const std::string emulated = "[window]\nemulated=true\nremote=true\n";
  const Row rows[] = {
      {"nothing stored, nothing given", "", {}, false, {false, ""}, false},
      {"an old file without the keys", "[window]\nfine=true\npreset1=7074\n", {}, false, {false, ""}, false},
      {"a remembered device", usb1, {}, false, {false, "/dev/ttyUSB1"}, false},
      {"the remembered emulated chip and remote control", emulated, {}, false, {true, ""}, true},
      {"--simulate over a remembered device", usb1, Simulate(), false, {true, ""}, false},
      {"--port over the remembered emulated chip", emulated, Device("/dev/pts/7"), false,
       {false, "/dev/pts/7"}, true},
      {"--listen over remote control remembered off", "[window]\nremote=false\n", {}, true,
       {false, ""}, true},
      {"an unusable file is not read", "[window]\nemulated=true\nremote=true\nport=\"x\n", {}, false,
       {false, ""}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MenuRig rig(row.given, row.listenGiven, row.stored);
    EXPECT_EQ(rig.choices->port(), row.port);
    EXPECT_EQ(rig.choices->remote(), row.remote);
    ASSERT_EQ(rig.ports.made.size(), 1u);
    EXPECT_EQ(rig.ports.made[0].simulate, row.port.emulated);
    EXPECT_EQ(rig.ports.made[0].device, row.port.device);
    // Remembered on: started with the window; given: already listening.
    EXPECT_EQ(rig.remote.starts, row.remote && !row.listenGiven ? 1 : 0);
    EXPECT_EQ(rig.remote.running(), row.remote);
    ASSERT_TRUE(rig.view.menu.has_value());
    EXPECT_EQ(rig.view.menu->remote->checked, row.remote);
    EXPECT_EQ(rig.file.Read(), row.stored);  // nothing chosen in the menu, nothing stored
  }
}

// The menu's ports: until it first opens, the port in use and the emulated
// chip; then the machine's ports as `ics307 ports` lists them, the system
// console greyed and never taken.
TEST(PanelMenu, TheMenuListsThePortsAndChecksTheOneInUse) {
  MenuRig rig;
  ASSERT_TRUE(rig.view.menu.has_value());
  EXPECT_EQ(rig.view.menu->portMenu, "Serieller Anschluss");
  ASSERT_EQ(rig.view.menu->ports.size(), 2u);
  EXPECT_EQ(rig.view.menu->ports[0].text, "/dev/ttyS0");
  EXPECT_EQ(rig.view.menu->ports[1].text, "Emulierter Chip");
  EXPECT_EQ(rig.Checked(), "/dev/ttyS0");
  EXPECT_EQ(rig.view.menu->remote->text, "Fernsteuerung (127.0.0.1:4532)");
  EXPECT_FALSE(rig.view.menu->remote->checked);

  rig.panel->MenuOpening();
  const auto& ports = rig.view.menu->ports;
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].text, kConsoleEntry);
  EXPECT_FALSE(ports[0].enabled);
  EXPECT_EQ(ports[1].text, kUsbEntry);
  EXPECT_TRUE(ports[1].enabled);
  EXPECT_EQ(ports[2].text, "Emulierter Chip");
  EXPECT_EQ(rig.Checked(), kConsoleEntry);  // "COM1:" is the console here

  rig.panel->PortChosen(0);
  rig.panel->PortChosen(7);  // no such entry
  rig.Idle();
  EXPECT_EQ(rig.ports.made.size(), 1u);
  EXPECT_EQ(rig.file.Read(), "");

  // An adapter pulled out after it was chosen stays in sight, checked.
  rig.panel->PortChosen(1);
  rig.ports.listed.pop_back();
  rig.panel->MenuOpening();
  ASSERT_EQ(rig.view.menu->ports.size(), 3u);
  EXPECT_EQ(rig.view.menu->ports[1].text, "/dev/ttyUSB0");
  EXPECT_EQ(rig.Checked(), "/dev/ttyUSB0");
}

// Choosing a port in the menu: the old one finishes and is let go, the new
// one opens as at a start (nothing sent until the next change), and the
// choice is remembered.
TEST(PanelMenu, AChosenPortIsOpenedAsAtAStartAndRemembered) {
  struct Row {
    const char* name;
    PortOptions given;
    std::vector<std::string> chosen;  // entries, by their text
    int moveTo;                       // kHz after the choices; 0: no move
    std::size_t made;                 // ports made, the start's included
    std::string checked;
    std::string status;               // the port's line, the last part of the full text
    int latchesOnLastPort;
    std::string stored;               // the settings file's [window] part
  };
  const Row rows[] = {
      {"the emulated chip", {}, {"Emulierter Chip"}, 0, 2, "Emulierter Chip",
       "Emulierter Chip: noch nicht programmiert.", 0, "[window]\nemulated=true\n"},
      {"the emulated chip, then a move", {}, {"Emulierter Chip"}, 5000, 2, "Emulierter Chip",
       EmulatedChipText(50000, false), 1, "[window]\nemulated=true\n"},
      {"a listed adapter", {}, {kUsbEntry}, 0, 2, kUsbEntry, PortReadyText("/dev/ttyUSB0"), 0,
       "[window]\nport=/dev/ttyUSB0\n"},
      {"from the emulated chip to an adapter and back", Simulate(),
       {kUsbEntry, "Emulierter Chip"}, 3500, 3, "Emulierter Chip",
       EmulatedChipText(35000, false), 1, "[window]\nemulated=true\n"},
      {"the port in use again", Device("/dev/ttyUSB0"), {kUsbEntry}, 0, 1, kUsbEntry,
       PortReadyText("/dev/ttyUSB0"), 0, ""},
      {"the greyed console", {}, {kConsoleEntry}, 0, 1, kConsoleEntry, PortReadyText("COM1:"), 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MenuRig rig(row.given);
    rig.panel->SliderMoved(7000);  // the start's port gets a word first
    rig.Idle();
    const Ics307Emulator& first = *rig.ports.chips.front();
    for (const std::string& text : row.chosen) {
      rig.panel->MenuOpening();
      rig.panel->PortChosen(rig.Entry(text));
      rig.Idle();
    }
    if (row.moveTo != 0) {
      rig.panel->SliderMoved(row.moveTo);
      rig.Idle();
    }
    EXPECT_EQ(rig.ports.made.size(), row.made);
    EXPECT_EQ(rig.Checked(), row.checked);
    EXPECT_TRUE(rig.view.full.ends_with(row.status)) << rig.view.full;
    EXPECT_EQ(first.latchCount(), 1);  // the old port kept the word it had; nothing more
    if (row.made > 1) {
      EXPECT_EQ(rig.ports.lastChip().latchCount(), row.latchesOnLastPort);
    }
    EXPECT_EQ(UnixLines(rig.file.Read()), row.stored);
    for (const PortOptions& made : rig.ports.made) EXPECT_EQ(made.referenceKHz, 20000.0);
  }
}

// The emulated chip chosen in the menu carries the run's reference, as the
// readouts assume it; a transfer waiting for the old port when the user
// switches is still sent to it, and its listener told.
TEST(PanelMenu, ASwitchKeepsTheReferenceAndFinishesTheOldPortsWork) {
  MenuRig rig({}, false, {}, {20000.5, ReferenceSource::Given, std::nullopt});
  std::vector<std::uint64_t> heard;
  rig.panel->setTransferListener([&](const TransferReport& r) { heard.push_back(r.ticket); });
  const RetuneEngine::Submission asked = rig.panel->TuneTo(14074000);  // not waited for
  rig.panel->PortChosen(rig.Entry("Emulierter Chip"));
  EXPECT_EQ(heard, std::vector<std::uint64_t>{asked.ticket});
  EXPECT_EQ(rig.ports.chips.front()->latchCount(), 1);
  ASSERT_EQ(rig.ports.made.size(), 2u);
  EXPECT_EQ(rig.ports.made[1].referenceKHz, 20000.5);
  rig.Idle();
  EXPECT_TRUE(Contains(rig.view.full, "Emulierter Chip: noch nicht programmiert.")) << rig.view.full;
}

// The last frequency programmed on a serial port is what closing records,
// even after the user went over to the emulated chip.
TEST(PanelMenu, ClosingRecordsTheLastFrequencyProgrammedOnASerialPort) {
  MenuRig rig;
  rig.panel->SliderMoved(7074);
  rig.Idle();
  rig.panel->PortChosen(rig.Entry("Emulierter Chip"));
  rig.panel->SliderMoved(9000);
  rig.Idle();
  rig.panel->Closing();
  EXPECT_EQ(UserSettings(rig.file.path()).programmedText(), "7074");
}

// Remote control on and off from the menu: the server starts and stops, the
// status line's top line follows, and the choice is remembered.
TEST(PanelMenu, RemoteControlIsSwitchedAndRemembered) {
  struct Row {
    const char* name;
    std::string stored;
    bool listenGiven;
    std::optional<std::string> refusal;
    std::vector<bool> toggles;
    int starts, stops;
    bool checked;
    std::string remoteLine;  // the status line's first line; empty: none
    std::string stored_after;
  };
  const std::string used = "Address already in use";
  const Row rows[] = {
      {"on", "", false, std::nullopt, {true}, 1, 0, true, RemoteControlText("127.0.0.1:4532", 0),
       "[window]\nremote=true\n"},
      {"on, then off", "", false, std::nullopt, {true, false}, 1, 1, false, "",
       "[window]\nremote=false\n"},
      {"remembered on, turned off", "[window]\nremote=true\n", false, std::nullopt, {false}, 1, 1,
       false, "", "[window]\nremote=false\n"},
      {"--listen, turned off and on again", "", true, std::nullopt, {false, true}, 1, 1, true,
       RemoteControlText("127.0.0.1:4532", 0), "[window]\nremote=true\n"},
      {"a port that is taken", "", false, used, {true}, 1, 0, true,
       RemoteUnavailableText("127.0.0.1:4532", used), "[window]\nremote=true\n"},
      {"a port that is taken, then off", "", false, used, {true, false}, 1, 1, false, "",
       "[window]\nremote=false\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MenuRig rig({}, row.listenGiven, row.stored);
    rig.remote.refusal = row.refusal;
    for (bool on : row.toggles) rig.panel->RemoteToggled(on);
    EXPECT_EQ(rig.remote.starts, row.starts);
    EXPECT_EQ(rig.remote.stops, row.stops);
    EXPECT_EQ(rig.view.menu->remote->checked, row.checked);
    const std::string first = rig.view.full.substr(0, rig.view.full.find('\n'));
    if (row.remoteLine.empty()) {
      EXPECT_FALSE(Contains(rig.view.full, "Fernsteuerung")) << rig.view.full;
    } else {
      EXPECT_EQ(first, row.remoteLine);
    }
    EXPECT_EQ(UnixLines(rig.file.Read()), row.stored_after);
    EXPECT_EQ(ConnectionChoices(rig.ports.Ports(), rig.settings.get(), {}, false).remote(), row.checked);
  }
}

// What the menu chose is what the next start takes.
TEST(PanelMenu, TheNextStartTakesWhatTheMenuChose) {
  ScratchFile kept;
  {
    MenuRig rig;
    rig.panel->MenuOpening();
    rig.panel->PortChosen(rig.Entry(kUsbEntry));
    rig.panel->RemoteToggled(true);
    rig.Idle();
    rig.panel->Closing();
    kept.Write(rig.file.Read());
  }
  MenuRig next({}, false, kept.Read());
  EXPECT_EQ(next.choices->port(), (PortChoice{false, "/dev/ttyUSB0"}));
  EXPECT_EQ(next.ports.made[0].device, "/dev/ttyUSB0");
  EXPECT_EQ(next.remote.starts, 1);
  EXPECT_TRUE(next.view.menu->remote->checked);
  EXPECT_TRUE(Contains(next.view.full, PortReadyText("/dev/ttyUSB0"))) << next.view.full;
}

// Without the menu's connections the panel offers neither.
TEST(PanelMenu, WithoutConnectionsTheMenuOffersNeither) {
  Rig rig;
  ASSERT_TRUE(rig.view.menu.has_value());
  EXPECT_TRUE(rig.view.menu->ports.empty());
  EXPECT_FALSE(rig.view.menu->remote.has_value());
  rig.panel->MenuOpening();
  rig.panel->PortChosen(0);
  rig.panel->RemoteToggled(true);
  EXPECT_EQ(rig.view.full, PortOpeningText("COM1:"));
}

}  // namespace
}  // namespace ics307
