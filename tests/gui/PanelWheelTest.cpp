// The panel under the mouse wheel: over the slider a notch is a key's step,
// over "kHz Soll" it turns the digit under the pointer (the rig: PanelRig.h).

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DialRangeOf.h"
#include "GatedPort.h"
#include "PanelRig.h"
#include "chip/Ics307.h"
#include "chip/ProgrammingWord.h"
#include "chip/TunedRequest.h"

namespace ics307 {
namespace {

constexpr int kNotch = 120;

// The word the panel's search sends for `hz`.
std::uint32_t WordForHz(std::int64_t hz, bool fine) {
  TuningMode mode;
  mode.fine = fine;
  return WordValue(MakeProgrammingWord(Tune(Hz(hz), mode).setting));
}

struct Turn {
  int delta;
  bool ctrl = false;
};

struct SliderCase {
  const char* name;
  int from;                 // the slider's kHz before the wheel
  std::vector<Turn> turns;  // one wheel event each
  int slider;               // kHz afterwards
  int retunes;              // words the wheel had sent
};

// A notch is 1 kHz, with Ctrl 10 kHz; parts of a notch add up; the ends hold.
TEST(PanelWheel, OverTheSliderANotchIsAKeysStep) {
  const std::vector<SliderCase> cases = {
      {"a notch up", 7000, {{kNotch}}, 7001, 1},
      {"a notch down", 7000, {{-kNotch}}, 6999, 1},
      {"three notches in one event retune once", 7000, {{3 * kNotch}}, 7003, 1},
      {"three events retune three times", 7000, {{kNotch}, {kNotch}, {kNotch}}, 7003, 3},
      {"Ctrl and a notch up is a large step", 7000, {{kNotch, true}}, 7010, 1},
      {"Ctrl and two notches down", 7000, {{-2 * kNotch, true}}, 6980, 1},
      {"parts of a notch add up to one", 7000, {{40}, {40}, {40}}, 7001, 1},
      {"a part left over counts toward the next", 7000, {{90}, {90}, {60}}, 7002, 2},
      {"a part of a notch alone sends nothing", 7000, {{119}}, 7000, 0},
      {"turning back drops the part", 7000, {{90}, {-30}, {-90}}, 6999, 1},
      {"at the upper end up sends nothing", 30000, {{kNotch}}, 30000, 0},
      {"at the upper end down", 30000, {{-kNotch}}, 29999, 1},
      {"a large step stops at the end", 29995, {{kNotch, true}}, 30000, 1},
      {"at the lower end down sends nothing", 2000, {{-kNotch, true}}, 2000, 0},
  };
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.Idle();
    rig.panel->SliderMoved(KHz(c.from));
    rig.view.slider = KHz(c.from);  // where the user moved it
    rig.Idle();
    const int before = rig.chip.latchCount();
    for (const Turn& t : c.turns) {
      rig.panel->WheelOverSlider(t.delta, t.ctrl);
      rig.Idle();
    }
    EXPECT_EQ(rig.view.slider, KHz(c.slider));
    EXPECT_EQ(rig.panel->tunedKHz(), KHz(c.slider));
    EXPECT_EQ(rig.view.requested, std::to_string(c.slider));
    EXPECT_EQ(rig.chip.latchCount() - before, c.retunes);
    EXPECT_EQ(rig.chip.latchedWord(), WordForHz(c.slider * 1000LL, false));
  }
}

struct DigitCase {
  const char* name;
  bool fine;
  int from;                      // the slider's kHz before the wheel
  std::vector<Turn> turns;       // `delta` over character `index`
  std::vector<int> indexes;
  std::int64_t hz;               // the request afterwards
  std::string requested;         // "kHz Soll" afterwards, decimal point ","
  int slider;                    // the slider afterwards
  int retunes;
};

// The digit under the pointer turns, with carries, and stops at the ends;
// with fine tuning down to 1 Hz, the readout with its decimals.
TEST(PanelWheel, OverTheRequestedReadoutANotchTurnsTheDigitUnderThePointer) {
  const std::vector<DigitCase> cases = {
      {"the kHz digit", false, 7074, {{kNotch}}, {3}, 7075000, "7075", 7075, 1},
      {"the MHz digit down", false, 7074, {{-kNotch}}, {0}, 6074000, "6074", 6074, 1},
      {"the tens carry into the hundreds", false, 7099, {{kNotch}}, {2}, 7109000, "7109", 7109, 1},
      {"left of the text: the 10-MHz digit", false, 7074, {{kNotch}}, {-1}, 17074000, "17074", 17074, 1},
      {"two cells left: no such digit", false, 7074, {{kNotch}}, {-2}, 7074000, "7074", 7074, 0},
      {"past the text's end: nothing", false, 7074, {{kNotch}}, {4}, 7074000, "7074", 7074, 0},
      {"the upper end holds", false, 29500, {{kNotch}}, {1}, 30000000, "30000", 30000, 1},
      {"the lower end holds", false, 2500, {{-kNotch}}, {0}, 2000000, "2000", 2000, 1},
      {"at the end nothing more is sent", false, 30000, {{kNotch}}, {4}, 30000000, "30000", 30000, 0},
      {"parts of a notch over one digit add up", false, 7074, {{60}, {60}}, {3, 3}, 7075000, "7075", 7075, 1},
      {"a part over another digit is dropped", false, 7074, {{60}, {60}}, {3, 2}, 7074000, "7074", 7074, 0},
      {"fine: the 100-Hz digit", true, 7074, {{kNotch}}, {5}, 7074100, "7074,100", 7074, 1},
      {"fine: the 1-Hz digit down borrows", true, 7074, {{-kNotch}}, {7}, 7073999, "7073,999", 7074, 1},
      {"fine: the decimal point turns nothing", true, 7074, {{kNotch}}, {4}, 7074000, "7074,000", 7074, 0},
      {"fine: the slider shows the nearest kHz", true, 7074, {{6 * kNotch}}, {5}, 7074600, "7074,600", 7075, 1},
      {"fine: a half rounds to the even kHz", true, 7074, {{5 * kNotch}}, {5}, 7074500, "7074,500", 7074, 1},
      {"fine: the upper end holds", true, 30000, {{kNotch}}, {7}, 30000000, "30000,000", 30000, 0},
  };
  for (const DigitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.view.decimalPoint = ",";
    rig.Idle();
    rig.panel->FineToggled(c.fine);
    rig.panel->SliderMoved(KHz(c.from));
    rig.view.slider = KHz(c.from);  // where the user moved it
    rig.Idle();
    const int before = rig.chip.latchCount();
    for (std::size_t i = 0; i < c.turns.size(); ++i) {
      rig.panel->WheelOverReadout(c.turns[i].delta, c.indexes[i]);
      rig.Idle();
    }
    EXPECT_EQ(rig.view.requested, c.requested);
    EXPECT_EQ(rig.view.slider, KHz(c.slider));
    EXPECT_EQ(rig.chip.latchCount() - before, c.retunes);
    EXPECT_EQ(rig.chip.latchedWord(), WordForHz(c.hz, c.fine));
  }
}

// Before the first retune the readout is blank: there is no digit to turn.
TEST(PanelWheel, ABlankReadoutTurnsNothing) {
  Rig rig;
  rig.Idle();
  rig.panel->WheelOverReadout(kNotch, 0);
  rig.Idle();
  EXPECT_EQ(rig.view.requested, " ");
  EXPECT_EQ(rig.chip.latchCount(), 0);
}

// A part of a notch over the slider is forgotten when the pointer leaves
// it, and is not carried over to the readout's digits.
TEST(PanelWheel, APartOfANotchStaysWithItsControl) {
  Rig rig;
  rig.Idle();
  rig.panel->SliderMoved(KHz(7000));
  rig.view.slider = KHz(7000);
  rig.Idle();
  rig.panel->WheelOverSlider(90, false);
  rig.panel->WheelLeft();
  rig.panel->WheelOverSlider(90, false);
  rig.Idle();
  EXPECT_EQ(rig.view.slider, KHz(7000));
  rig.panel->WheelOverReadout(60, 3);
  rig.Idle();
  EXPECT_EQ(rig.view.requested, "7000");
  rig.panel->WheelOverReadout(60, 3);
  rig.Idle();
  EXPECT_EQ(rig.view.requested, "7001");
  EXPECT_EQ(rig.chip.latchCount(), 2);
}

// A burst of notches while a transfer runs retunes as a held key does: the
// chip gets the word under way and then the newest only.
TEST(PanelWheel, ABurstOfNotchesEndsOnTheLatest) {
  Ics307Emulator chip;
  RecordingPort recording(&chip);
  GatedPort gate(recording);
  const GatedPort::ReleaseAtExit release(gate);
  RecordingView view;
  QueuedPoster poster;
  Panel panel(view, poster, gate, Rig::Quick());
  panel.WaitForIdle();
  gate.Arm();
  panel.SliderMoved(KHz(7000));
  gate.WaitUntilHeld();
  for (int i = 0; i < 20; ++i) panel.WheelOverSlider(kNotch, false);
  panel.WheelOverReadout(kNotch, 0);  // 7020 kHz: the MHz digit
  EXPECT_EQ(view.slider, KHz(8020));
  EXPECT_EQ(view.requested, "8020");
  gate.Release();
  panel.WaitForIdle();
  EXPECT_EQ(chip.latchCount(), 2);
  EXPECT_EQ(chip.latchedWord(), WordForHz(8020000, false));
}

// Under a mapping the wheel turns the dial: wheel-up raises it also where
// CLK2 falls as it rises, and the dial range's ends hold.
TEST(PanelWheel, UnderAnInvertedMappingTheWheelTurnsTheDial) {
  PanelSetup setup = Rig::Quick();
  setup.mapping = testing::MappingOf("-1", "-9000");  // CLK2 = 9000 kHz - dial: dials 1..7000 kHz
  Rig rig(setup);
  rig.Idle();
  rig.panel->SliderMoved(KHz(3600));
  rig.view.slider = KHz(3600);
  rig.Idle();
  struct Step {
    bool overSlider;
    int index;  // over the readout
    int delta;
    int dialKHz;
  };
  const Step steps[] = {
      {true, 0, kNotch, 3601},      {true, 0, -kNotch, 3600},  {true, 0, kNotch * 2, 3602},
      {false, 0, kNotch, 4602},     {false, 3, -kNotch, 4601},
      {false, -1, kNotch, 4601},    // no 10-MHz digit below 7000 kHz
      {false, 0, 3 * kNotch, 7000}, {true, 0, kNotch, 7000},  {false, 0, -kNotch * 9, 1},
  };
  for (const Step& s : steps) {
    if (s.overSlider) {
      rig.panel->WheelOverSlider(s.delta, false);
    } else {
      rig.panel->WheelOverReadout(s.delta, s.index);
    }
    rig.Idle();
    EXPECT_EQ(rig.view.slider, KHz(s.dialKHz));
    EXPECT_EQ(rig.view.requested, std::to_string(s.dialKHz));
    EXPECT_EQ(rig.chip.latchedWord(), WordForHz((9000 - s.dialKHz) * 1000LL, false)) << s.dialKHz;
  }
}

}  // namespace
}  // namespace ics307
