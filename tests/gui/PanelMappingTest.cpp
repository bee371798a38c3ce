// The panel under a dial mapping, CLK2 = multiplier x (dial + offset): the
// slider runs over the dial range, the presets, "kHz Soll" and a remote
// client's frequency are dials, "kHz Ausgang Cl2" and the chip's word are
// the mapped CLK2's, and the status line shows the dial achieved; the
// dialog "Frequenzumsetzung" sets, checks and stores the mapping (the rig:
// PanelRig.h).

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "PanelRig.h"
#include "chip/DialMapping.h"
#include "chip/ProgrammingWord.h"
#include "chip/TunedDial.h"
#include "chip/TunedRequest.h"
#include "gui/MappingTexts.h"
#include "settings/UserSettings.h"

namespace ics307 {
namespace {

DialMapping Mapping(int p, int q, long long offsetHz) {
  return std::get<DialMapping>(
      DialMapping::Make(*Multiplier::Of(p, q), *Offset::Of(Hz(offsetHz))));
}

PanelSetup Mapped(const DialMapping& mapping) {
  PanelSetup setup = Rig::Quick();
  setup.mapping = mapping;
  return setup;
}

// The word the chip gets for a CLK2 request, as without a mapping.
std::uint32_t WordFor(Hz clk2, bool fine) {
  return WordValue(MakeProgrammingWord(Tune(clk2, TuningMode{20000.0, fine}).setting));
}

struct MappingRow {
  const char* name;
  DialMapping mapping;
  int lowKHz, highKHz;
  const char* lowLabel;
  const char* highLabel;
  std::string f1;        // a dial within the range
  long long clk2Hz;      // the default search's CLK2 request for it
  long long fineClk2Hz;  // fine tuning's
};

// High side, low side, inverted, x4 with offset tuning, /2, and thirds,
// whose CLK2 rounds to the nearest kHz (default) or Hz (fine).
std::vector<MappingRow> Rows() {
  return {
      {"high side", Mapping(1, 1, 9'000'000), 1, 21000, "0.001 MHz", "21 MHz", "7074", 16'074'000,
       16'074'000},
      {"low side", Mapping(1, 1, -9'000'000), 11000, 39000, "11 MHz", "39 MHz", "14074", 5'074'000,
       5'074'000},
      {"inverted", Mapping(-1, 1, -9'000'000), 1, 7000, "0.001 MHz", "7 MHz", "3600", 5'400'000,
       5'400'000},
      {"x4, 12 kHz off", Mapping(4, 1, -12'000), 512, 7512, "0.512 MHz", "7.512 MHz", "3518",
       14'024'000, 14'024'000},
      {"/2", Mapping(1, 2, 0), 4000, 60000, "4 MHz", "60 MHz", "28001", 14'000'000, 14'000'500},
      {"thirds", Mapping(1, 3, 0), 6000, 90000, "6 MHz", "90 MHz", "10001", 3'334'000, 3'333'667},
  };
}

TEST(PanelMapping, TheSliderRunsOverTheDialRangeAndF1ProgramsTheMappedWord) {
  for (const MappingRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    for (const bool fine : {false, true}) {
      SCOPED_TRACE(fine ? "fine" : "default");
      Rig rig(Mapped(row.mapping));
      rig.Idle();
      EXPECT_EQ(rig.view.low, KHz(row.lowKHz));
      EXPECT_EQ(rig.view.high, KHz(row.highKHz));
      EXPECT_EQ(rig.view.lowLabel, row.lowLabel);
      EXPECT_EQ(rig.view.highLabel, row.highLabel);
      EXPECT_EQ(rig.view.slider, KHz(row.lowKHz));  // as the chip's starts at 2000
      EXPECT_EQ(rig.chip.latchCount(), 0);
      EXPECT_TRUE(Contains(rig.view.band, DialRangeText(row.mapping))) << rig.view.band;
      rig.panel->FineToggled(fine);
      rig.view.presets[0] = row.f1;
      rig.panel->PresetClicked(1);
      rig.Idle();
      const Hz dial = KHz(std::stoi(row.f1)).hz();
      const Hz clk2(fine ? row.fineClk2Hz : row.clk2Hz);
      ASSERT_EQ(rig.chip.latchCount(), 1);
      EXPECT_EQ(rig.chip.latchedWord(), WordFor(clk2, fine));
      EXPECT_EQ(rig.view.slider, KHz(std::stoi(row.f1)));
      // "kHz Soll" the dial, "kHz Ausgang Cl2" the chip's CLK2, the status the dial achieved.
      const TunedDial tuned = std::get<TunedDial>(TuneDial(dial, row.mapping, TuningMode{20000.0, fine}));
      EXPECT_EQ(tuned.clk2.requestHz, clk2);
      EXPECT_EQ(rig.view.requested, fine ? row.f1 + ".000" : row.f1);  // fine: to the Hz
      EXPECT_EQ(rig.view.achieved, tuned.clk2.achievedReadout);
      EXPECT_TRUE(Contains(rig.view.band, "Skala" + tuned.achievedReadout + " kHz")) << rig.view.band;
      EXPECT_TRUE(Contains(rig.view.full, "Skala erreicht" + tuned.achievedReadout + " kHz")) << rig.view.full;
      EXPECT_TRUE(Contains(rig.view.full, MappingFormulaText(row.mapping))) << rig.view.full;
      EXPECT_TRUE(rig.chip.faults().empty());
    }
  }
}

// The slider's value is the dial: moving it right raises the dial, also
// when the mapping inverts and CLK2 falls.
TEST(PanelMapping, UnderInversionTheSliderStillRaisesTheDial) {
  Rig rig(Mapped(Mapping(-1, 1, -9'000'000)));
  rig.Idle();
  rig.panel->SliderMoved(KHz(3500));
  rig.Idle();
  EXPECT_EQ(rig.view.requested, "3500");
  EXPECT_EQ(rig.view.achieved, Tune(KHz(5500).hz(), TuningMode{}).achievedReadout);
  rig.panel->SliderMoved(KHz(3510));
  rig.Idle();
  EXPECT_EQ(rig.view.requested, "3510");
  EXPECT_EQ(rig.view.achieved, Tune(KHz(5490).hz(), TuningMode{}).achievedReadout);
  EXPECT_EQ(rig.chip.latchedWord(), WordFor(KHz(5490).hz(), false));
}

// Presets are dials: one outside the dial range is marked at the load and
// refused with the range; one within it is taken.
TEST(PanelMapping, APresetOutsideTheDialRangeIsMarkedAndRefused) {
  Rig rig(Mapped(Mapping(1, 2, 0)));  // dial 4000..60000 kHz: f1's 3500 is outside
  rig.Idle();
  EXPECT_TRUE(rig.view.marked[0]);
  EXPECT_FALSE(rig.view.marked[1]);
  EXPECT_TRUE(Contains(rig.view.full, "f1: 3500 kHz liegt außerhalb des Bereichs. Erlaubt sind 4000 "
                                      "bis 60000 kHz"))
      << rig.view.full;
  rig.panel->PresetClicked(1);
  rig.Idle();
  EXPECT_EQ(rig.chip.latchCount(), 0);
  EXPECT_EQ(rig.view.slider, KHz(4000));
  rig.view.presets[0] = "30001";  // a dial no preset of the chip's range could be
  rig.panel->PresetEdited(1);
  rig.panel->PresetClicked(1);
  rig.Idle();
  EXPECT_FALSE(rig.view.marked[0]);
  EXPECT_EQ(rig.view.slider, KHz(30001));
  // 15000.5 kHz to the even neighbour.
  EXPECT_EQ(rig.chip.latchedWord(), WordFor(KHz(15000).hz(), false));
}

// A remote client speaks dials: a set is mapped from its exact Hz (x4:
// 7074.5 kHz asks for 28298 kHz, halves to even), read back as sent, and a
// dial beyond the range stops at its end.
TEST(PanelMapping, ARemoteClientSetsAndReadsDials) {
  Rig rig(Mapped(Mapping(4, 1, 0)));  // dial 500..7500 kHz
  rig.Idle();
  rig.panel->TuneTo(Hz(7'074'500));
  rig.Idle();
  EXPECT_EQ(rig.view.slider, KHz(7074));  // 7074.5 to the even neighbour
  EXPECT_EQ(rig.view.requested, "7074.5");
  EXPECT_EQ(rig.chip.latchedWord(), WordFor(KHz(28298).hz(), false));
  EXPECT_EQ(rig.panel->FrequencyAsked(), Hz(7'074'500));
  rig.panel->TuneTo(Hz(9'000'000));
  rig.Idle();
  EXPECT_EQ(rig.view.slider, KHz(7500));
  EXPECT_EQ(rig.panel->FrequencyAsked(), Hz(7'500'000));
  EXPECT_EQ(rig.chip.latchedWord(), WordFor(KHz(30000).hz(), false));
  EXPECT_EQ(rig.panel->mapping().multiplier(), *Multiplier::Of(4, 1));
  EXPECT_EQ(rig.panel->mapping().offset(), Offset());
}

// The first read before anything was asked for programs f1 as a dial.
TEST(PanelMapping, TheFirstReadProgramsF1AsADial) {
  Rig rig(Mapped(Mapping(1, 1, 9'000'000)));
  rig.Idle();
  EXPECT_EQ(rig.panel->FrequencyAsked(), KHz(3500).hz());
  rig.Idle();
  EXPECT_EQ(rig.chip.latchedWord(), WordFor(KHz(12500).hz(), false));
}

// What is recorded on closing is the dial programmed, which serve and the
// next start read as a dial; the calibration measures CLK2 at the chip.
TEST(PanelMapping, TheDialIsRecordedAndTheCalibrationIsOfCLK2) {
  ScratchFile file;
  {
    UserSettings settings(file.path());
    PanelSetup setup = Mapped(Mapping(4, 1, -12'000));
    setup.settings = &settings;
    setup.recordProgrammed = true;
    Rig rig(setup);
    rig.Idle();
    rig.panel->SliderMoved(KHz(3518));
    rig.Idle();
    rig.panel->CalibrateRequested();
    ASSERT_TRUE(rig.view.offer);
    EXPECT_TRUE(Contains(rig.view.offer->intro, "14024")) << rig.view.offer->intro;
    EXPECT_FALSE(Contains(rig.view.offer->intro, "3518")) << rig.view.offer->intro;
    rig.panel->Closing();
  }
  EXPECT_EQ(UserSettings(file.path()).programmedText(), "3518");
}

// Without a mapping nothing of it shows: no range, no labels, no dial.
TEST(PanelMapping, TheIdentityShowsNothingOfIt) {
  Rig rig;
  rig.Idle();
  rig.panel->SliderMoved(KHz(7000));
  rig.Idle();
  EXPECT_EQ(rig.view.rangeShown, 0);
  EXPECT_FALSE(Contains(rig.view.full, "Skala")) << rig.view.full;
  EXPECT_TRUE(rig.panel->mapping().identity());
}

// The dialog: offered with the mapping in use, a bad form or a preset
// outside the new range refused (nothing changes), a good one taken,
// stored, shown, and the chip retuned to its dial or the nearest end.
TEST(PanelMapping, TheDialogSetsChecksAndStoresTheMapping) {
  ScratchFile file;
  UserSettings settings(file.path());
  PanelSetup setup = Rig::Quick();
  setup.settings = &settings;
  Rig rig(setup);
  rig.Idle();
  rig.panel->SliderMoved(KHz(7000));
  rig.Idle();
  rig.panel->MappingRequested();
  ASSERT_TRUE(rig.view.mappingOffer);
  EXPECT_EQ(rig.view.mappingOffer->offsetText, "0");
  EXPECT_EQ(rig.view.mappingOffer->multiplierText, "1");
  EXPECT_TRUE(Contains(rig.view.mappingOffer->intro, "Jetzt: CLK2 = Skala, Skala 2000 bis 30000 kHz."))
      << rig.view.mappingOffer->intro;

  const MappingEntry checked = rig.panel->CheckMapping("-12", "4");
  EXPECT_TRUE(checked.mapping);
  EXPECT_EQ(checked.message, "CLK2 = 4 × (Skala − 12 kHz), Skala 512 bis 7512 kHz.");
  EXPECT_EQ(rig.view.rangeShown, 0);  // checking changes nothing

  const auto badForm = rig.panel->EnterMapping("-12", "0.25");
  ASSERT_TRUE(badForm);
  EXPECT_TRUE(Contains(*badForm, "bitte 1/4 schreiben")) << *badForm;
  const auto outside = rig.panel->EnterMapping("0", "1/2");
  ASSERT_TRUE(outside);
  EXPECT_TRUE(Contains(*outside, "f1 „3500“")) << *outside;
  EXPECT_EQ(rig.view.rangeShown, 0);
  EXPECT_EQ(rig.chip.latchCount(), 1);
  EXPECT_FALSE(Contains(file.Read(), "[mapping]")) << file.Read();

  // 7000 kHz lies within the new dial range: the slider stays, CLK2 follows.
  EXPECT_EQ(rig.panel->EnterMapping("-12", "4"), std::nullopt);
  rig.Idle();
  EXPECT_EQ(rig.view.low, KHz(512));
  EXPECT_EQ(rig.view.high, KHz(7512));
  EXPECT_EQ(rig.view.lowLabel, "0.512 MHz");
  EXPECT_EQ(rig.view.highLabel, "7.512 MHz");
  EXPECT_EQ(rig.view.slider, KHz(7000));
  EXPECT_EQ(rig.chip.latchCount(), 2);
  EXPECT_EQ(rig.chip.latchedWord(), WordFor(KHz(27952).hz(), false));
  EXPECT_TRUE(Contains(rig.view.full, "Frequenzumsetzung CLK2 = 4 × (Skala − 12 kHz) gespeichert."))
      << rig.view.full;
  EXPECT_EQ(UserSettings(file.path()).mappingOffsetText(), "-12");
  EXPECT_EQ(UserSettings(file.path()).mappingMultiplierText(), "4/1");
  rig.panel->MappingRequested();
  EXPECT_EQ(rig.view.mappingOffer->offsetText, "-12");
  EXPECT_EQ(rig.view.mappingOffer->multiplierText, "4");

  // 7000 kHz lies beyond 1..6000 kHz of the next: the slider goes to its end, and says so.
  rig.view.presets[1] = "4000";
  EXPECT_EQ(rig.panel->EnterMapping("-6000", "-1"), std::nullopt);
  rig.Idle();
  EXPECT_EQ(rig.view.slider, KHz(4000));
  EXPECT_EQ(rig.view.high, KHz(4000));
  EXPECT_EQ(rig.chip.latchedWord(), WordFor(KHz(2000).hz(), false));
  EXPECT_TRUE(Contains(rig.view.full, "7000 kHz liegt außerhalb der Skala 1 bis 4000 kHz, Schieber auf "
                                      "4000 kHz."))
      << rig.view.full;

  // Back to the identity: nothing stored, the chip's range and labels again.
  EXPECT_EQ(rig.panel->EnterMapping("0", "1"), std::nullopt);
  rig.Idle();
  EXPECT_EQ(rig.view.low, KHz(2000));
  EXPECT_EQ(rig.view.high, KHz(30000));
  EXPECT_EQ(rig.view.lowLabel, "2 MHz");
  EXPECT_EQ(rig.view.highLabel, "30 MHz");
  EXPECT_EQ(UserSettings(file.path()).mappingOffsetText(), std::nullopt);
  EXPECT_EQ(UserSettings(file.path()).mappingMultiplierText(), std::nullopt);
  rig.panel->SliderMoved(KHz(4001));
  rig.Idle();
  EXPECT_FALSE(Contains(rig.view.band, "Skala")) << rig.view.band;
}

// Before the first change the dialog changes the range and moves the
// slider, and still sends nothing.
TEST(PanelMapping, ANewMappingBeforeTheFirstChangeSendsNothing) {
  Rig rig;
  rig.Idle();
  EXPECT_EQ(rig.panel->EnterMapping("9000", "1"), std::nullopt);
  rig.Idle();
  EXPECT_EQ(rig.view.slider, KHz(2000));  // within 1..21000 kHz: kept
  EXPECT_EQ(rig.view.low, KHz(1));
  EXPECT_EQ(rig.chip.latchCount(), 0);
  EXPECT_EQ(rig.view.requested, " ");
}

// A stored mapping that cannot be used: the identity, said in German.
TEST(PanelMapping, AnUnusableStoredMappingIsSaid) {
  ScratchFile file;
  UserSettings settings(file.path());
  PanelSetup setup = Rig::Quick();
  setup.settings = &settings;
  setup.storedMappingProblem = true;
  Rig rig(setup);
  rig.Idle();
  EXPECT_TRUE(Contains(rig.view.full, "Gespeicherte Frequenzumsetzung in „")) << rig.view.full;
  EXPECT_TRUE(Contains(rig.view.full, "ist unbrauchbar; es gilt CLK2 = Skala.")) << rig.view.full;
  EXPECT_TRUE(rig.panel->mapping().identity());
}

std::vector<std::string> BandLines(const std::string& band) {
  std::vector<std::string> lines;
  std::istringstream in(band);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

PanelSetup MappedWithCalibratedReference() {
  PanelSetup setup = Mapped(Mapping(4, 1, -12'000));
  setup.reference.referenceKHz = 20000.6;
  setup.reference.source = ReferenceSource::Stored;
  return setup;
}

// The band keeps to its three lines with the remote control on, a notice,
// a port and the dial with a calibrated reference: the dial shares the
// reference's line, and both the remote control's.
TEST(PanelMapping, TheDialFitsTheBandBesideEverythingElse) {
  Rig rig(MappedWithCalibratedReference());
  rig.view.bandWidth = 80;
  rig.Idle();
  rig.panel->setRemoteNote("Fernsteuerung an 127.0.0.1:4532, 2 Verbindungen");
  rig.view.presets[0] = "9000";
  rig.panel->PresetClicked(1);  // refused: a notice
  rig.panel->SliderMoved(KHz(7074));
  rig.view.presets[0] = "9000";
  rig.panel->PresetClicked(1);
  rig.Idle();
  const std::vector<std::string> lines = BandLines(rig.view.band);
  EXPECT_EQ(lines.size(), 3u) << rig.view.band;
  EXPECT_TRUE(Contains(lines[0], "Fernsteuerung")) << lines[0];
  EXPECT_TRUE(Contains(lines[0], " · Skala ")) << lines[0];
  EXPECT_TRUE(Contains(lines[0], " · Kalibrierte Referenz 20000.6 kHz")) << lines[0];
  EXPECT_TRUE(Contains(lines[1], "f1: 9000 kHz liegt außerhalb")) << lines[1];
}

// Without a notice the three lines hold the remote control, the port and
// the dial with the reference each whole: the remote control's address is
// not cut to make room that is there.
TEST(PanelMapping, WithoutANoticeTheDialKeepsALineOfItsOwn) {
  const std::string remote = "Fernsteuerung an 127.0.0.1:4532, 2 Verbindungen";
  Rig rig(MappedWithCalibratedReference());
  rig.view.bandWidth = 60;  // the remote control's line would lose its middle sharing
  rig.Idle();
  rig.panel->setRemoteNote(remote);
  rig.panel->SliderMoved(KHz(3500));
  rig.Idle();
  const std::vector<std::string> lines = BandLines(rig.view.band);
  ASSERT_EQ(lines.size(), 3u) << rig.view.band;
  EXPECT_EQ(lines[0], remote);
  EXPECT_TRUE(Contains(lines[1], "Emulierter Chip")) << lines[1];
  EXPECT_EQ(lines[2], "Skala 3499.9 kHz · Kalibrierte Referenz 20000.6 kHz") << rig.view.full;
  // A notice takes the line back: the dial and reference join the remote control's.
  rig.view.presets[0] = "9000";
  rig.panel->PresetClicked(1);
  rig.Idle();
  const std::vector<std::string> withNotice = BandLines(rig.view.band);
  ASSERT_EQ(withNotice.size(), 3u) << rig.view.band;
  EXPECT_TRUE(Contains(withNotice[0], " · Skala 3499.9 kHz · Kalibrierte Referenz 20000.6 kHz")) << rig.view.full;
}

}  // namespace
}  // namespace ics307
