// The panel against a view that records what it was told: the user's inputs
// go in, and what the window would show comes out, with the emulated chip
// (through a recording port) behind it.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "GatedPort.h"
#include "PanelRig.h"
#include "link/RecordingPort.h"
#include "link/Ics307Emulator.h"
#include "gui/CalibrationTexts.h"
#include "gui/Panel.h"
#include "gui/PanelView.h"
#include "gui/RemoteTuning.h"
#include "gui/StatusTexts.h"
#include "settings/UserSettings.h"
#include "chip/FindDividers.h"
#include "chip/ReadoutText.h"

namespace ics307 {
namespace {

using namespace std::chrono_literals;

// The slider moves in whole kHz and a remote set comes in whole Hz: the
// other unit, or a bare number, does not compile.
template <auto Member, typename Object, typename Value>
constexpr bool kTakes = std::is_invocable_v<decltype(Member), Object&, Value>;
static_assert(kTakes<&Panel::SliderMoved, Panel, KHz>);
static_assert(!kTakes<&Panel::SliderMoved, Panel, Hz> && !kTakes<&Panel::SliderMoved, Panel, int>);
static_assert(kTakes<&Panel::TuneTo, Panel, Hz>);
static_assert(!kTakes<&Panel::TuneTo, Panel, KHz> && !kTakes<&Panel::TuneTo, Panel, int>);
static_assert(kTakes<&RemoteTuning::TuneTo, RemoteTuning, Hz>);
static_assert(!kTakes<&RemoteTuning::TuneTo, RemoteTuning, KHz>);
static_assert(kTakes<&PanelView::ShowSlider, PanelView, KHz>);
static_assert(!kTakes<&PanelView::ShowSlider, PanelView, Hz> &&
              !kTakes<&PanelView::ShowSlider, PanelView, int>);
static_assert(std::is_same_v<decltype(std::declval<Panel&>().FrequencyAsked()), Hz>);
static_assert(std::is_same_v<decltype(std::declval<RemoteTuning&>().FrequencyAsked()), Hz>);
static_assert(std::is_same_v<decltype(std::declval<const Panel&>().tunedKHz()), KHz>);

std::string Achieved(int khz) { return AchievedReadoutText(FindDividers(khz).OutputKHz); }

std::size_t CharacterCountOf(const std::string& utf8) {
  std::size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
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
      rig.view.slider = KHz(in.value);  // the user moved it
      rig.panel->SliderMoved(KHz(in.value));
      break;
    case Input::Type: rig.view.presets[in.value - 1] = in.text; break;
    case Input::Click: rig.panel->PresetClicked(in.value); break;
    case Input::Edit: rig.panel->PresetEdited(in.value); break;
    case Input::Fine: rig.panel->FineToggled(in.value != 0); break;
    case Input::Remote: rig.panel->TuneTo(KHz(in.value).hz()); break;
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
       {SliderTo(4000), TypePreset(1, "?abc"), ClickPreset(1)}, 4000, "4000", Achieved(4000),
       true, false, 1, "f1: „?abc“ ist keine Zahl. Erlaubt sind 2000 bis 30000 kHz; Schieber bleibt bei 4000 kHz."},
      {"a preset starting with a letter names a memory: none here",
       {SliderTo(4000), TypePreset(1, "abc"), ClickPreset(1)}, 4000, "4000", Achieved(4000),
       true, false, 1, "f1: „abc“ ist keine Zahl und kein Speicher. Erlaubt sind 2000 bis 30000 kHz oder ein Speichername; Schieber bleibt bei 4000 kHz."},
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
       {SliderTo(7000), FineTuning(true)}, 7000, "7000.000", " 7000.000", false, false, 2,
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
    EXPECT_EQ(rig.view.slider, KHz(c.slider));
    EXPECT_EQ(rig.panel->tunedKHz(), KHz(c.slider));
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
  rig.panel->SliderMoved(KHz(3500));
  EXPECT_EQ(rig.view.full, PortOpeningText("COM1:"));  // nothing delivered yet
  ASSERT_TRUE(PollUntil([&] {
    rig.poster.RunPosted();
    return Contains(rig.view.full, "liefert 3500 kHz");
  })) << rig.view.full;
}

// Reports posted for a panel that is gone by the time they run find nothing.
TEST(Panel, APostedDeliveryOutlivingThePanelIsDropped) {
  Rig rig;
  rig.panel->SliderMoved(KHz(3500));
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
  panel.SliderMoved(KHz(3501));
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
  panel.SliderMoved(KHz(3500));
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

  rig.panel->SliderMoved(KHz(7000));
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

}  // namespace
}  // namespace ics307
