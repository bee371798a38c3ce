// The panel's memories: the context menu's submenu "Speicher", storing and
// deleting through the memory dialog, and preset boxes holding a memory's
// name (the rig: PanelRig.h).

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "DialRangeOf.h"
#include "PanelRig.h"
#include "chip/ProgrammingWord.h"
#include "chip/TunedRequest.h"
#include "gui/MemoryTexts.h"
#include "settings/UserSettings.h"

namespace ics307 {
namespace {

std::uint32_t WordForHz(std::int64_t hz, bool fine) {
  TuningMode mode;
  mode.fine = fine;
  return WordValue(MakeProgrammingWord(Tune(Hz(hz), mode).setting));
}

// A settings file holding the memories, and a panel on it.
struct MemoryRig {
  explicit MemoryRig(const std::vector<Memory>& memories, PanelSetup setup = Rig::Quick())
      : settings(Stored(file, memories)) {
    setup.settings = &settings;
    rig.emplace(setup);
    rig->Idle();
  }
  static std::string Stored(const ScratchFile& file, const std::vector<Memory>& memories) {
    UserSettings writer(file.path());
    for (const Memory& m : memories) {
      const auto change = writer.StoreMemory(m);
      EXPECT_EQ(change.kind, UserSettings::MemoryChange::Kind::Added) << m.name;
    }
    return file.path();
  }
  std::vector<Memory> Reread() const {
    const MemoryReading reading = UserSettings(file.path()).memories();
    return std::get<MemoryList>(reading).entries();
  }
  Panel& panel() { return *rig->panel; }
  RecordingView& view() { return rig->view; }
  Ics307Emulator& chip() { return rig->chip; }
  void Idle() { rig->Idle(); }

  ScratchFile file;
  UserSettings settings;
  std::optional<Rig> rig;
};

const std::vector<Memory> kTwo = {{"ft8", Hz(7'074'000), false}, {"wspr", Hz(7'038'600), true}};

TEST(PanelMemory, TheMenuListsTheMemoriesInTheOrderStored) {
  MemoryRig m(kTwo);
  ASSERT_TRUE(m.view().menu.has_value());
  const MenuChoices& menu = *m.view().menu;
  EXPECT_EQ(menu.memoryMenu, "Speicher");
  ASSERT_EQ(menu.memories.size(), 2u);
  EXPECT_EQ(menu.memories[0].text, "ft8 – 7074 kHz");
  EXPECT_EQ(menu.memories[1].text, "wspr – 7038.6 kHz, fein");
  EXPECT_TRUE(menu.memories[0].enabled);
  ASSERT_TRUE(menu.storeMemory && menu.deleteMemory);
  EXPECT_EQ(menu.storeMemory->text, "Aktuelle Frequenz speichern …");
  EXPECT_EQ(menu.deleteMemory->text, "Speicher löschen …");
  EXPECT_TRUE(menu.deleteMemory->enabled);

  MemoryRig none({});
  EXPECT_EQ(none.view().menu->memoryMenu, "Speicher");
  EXPECT_TRUE(none.view().menu->memories.empty());
  EXPECT_FALSE(none.view().menu->deleteMemory->enabled);  // nothing to delete

  Rig withoutSettings;  // no settings file: no memories in the menu
  EXPECT_TRUE(withoutSettings.view.menu->memoryMenu.empty());
  EXPECT_FALSE(withoutSettings.view.menu->storeMemory.has_value());
}

// Choosing a memory tunes to it; its fine flag applies unless fine tuning
// is on anyway, and only until the slider asks for another frequency.
TEST(PanelMemory, AMemoryChosenProgramsItsWord) {
  MemoryRig m(kTwo);
  m.panel().MemoryChosen(0);
  m.Idle();
  EXPECT_EQ(m.view().slider, KHz(7074));
  EXPECT_EQ(m.view().requested, "7074");
  EXPECT_EQ(m.chip().latchedWord(), WordForHz(7'074'000, false));
  m.panel().MemoryChosen(1);
  m.Idle();
  EXPECT_EQ(m.view().slider, KHz(7039));  // the nearest whole kHz
  EXPECT_EQ(m.view().requested, "7038.600");
  EXPECT_EQ(m.chip().latchedWord(), WordForHz(7'038'600, true));
  EXPECT_FALSE(m.panel().fine());  // the window's own choice is unchanged
  m.panel().SliderMoved(KHz(7040));
  m.Idle();
  EXPECT_EQ(m.view().requested, "7040");
  EXPECT_EQ(m.chip().latchedWord(), WordForHz(7'040'000, false));
  m.panel().FineToggled(true);
  m.panel().MemoryChosen(0);  // stored without fine tuning, which is on
  m.Idle();
  EXPECT_EQ(m.view().requested, "7074.000");
  EXPECT_EQ(m.chip().latchedWord(), WordForHz(7'074'000, true));
  EXPECT_EQ(m.chip().latchCount(), 5);
  m.panel().MemoryChosen(2);  // no such entry: nothing
  m.Idle();
  EXPECT_EQ(m.chip().latchCount(), 5);
}

TEST(PanelMemory, TheCurrentFrequencyIsStoredUnderANameThatKeepsTheRule) {
  MemoryRig m(kTwo);
  m.panel().SliderMoved(KHz(3560));
  m.Idle();
  m.panel().StoreMemoryRequested();
  ASSERT_TRUE(m.view().memoryOffer.has_value());
  EXPECT_EQ(m.view().memoryOffer->kind, MemoryOffer::Kind::Store);
  EXPECT_EQ(m.view().memoryOffer->title, "Aktuelle Frequenz speichern");
  EXPECT_TRUE(Contains(m.view().memoryOffer->intro, "3560 kHz")) << m.view().memoryOffer->intro;
  EXPECT_TRUE(m.view().memoryOffer->names.empty());
  for (const char* bad : {"", "80m", "cw 80", "ü", "a23456789012345678901234567890123"}) {
    SCOPED_TRACE(bad);
    const auto refusal = m.panel().EnterMemory(bad);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_TRUE(Contains(*refusal, "ist kein gültiger Name: 1 bis 32 Zeichen")) << *refusal;
  }
  EXPECT_EQ(m.Reread().size(), 2u);
  EXPECT_EQ(m.panel().EnterMemory("cw-80"), std::nullopt);
  EXPECT_TRUE(Contains(m.view().full, "Speicher „cw-80“: 3560 kHz gespeichert.")) << m.view().full;
  ASSERT_EQ(m.view().menu->memories.size(), 3u);
  EXPECT_EQ(m.view().menu->memories[2].text, "cw-80 – 3560 kHz");
  // The same name in other letters replaces the value in its place, first spelling kept.
  m.panel().SliderMoved(KHz(3570));
  m.Idle();
  m.panel().StoreMemoryRequested();
  EXPECT_EQ(m.panel().EnterMemory("CW-80"), std::nullopt);
  EXPECT_TRUE(Contains(m.view().full, "Speicher „cw-80“: 3570 kHz statt 3560 kHz gespeichert."))
      << m.view().full;
  // With fine tuning the request is stored to the Hz, with the flag.
  m.panel().FineToggled(true);
  m.panel().WheelOverReadout(120, 6);  // "3570.000": the 10-Hz digit
  m.Idle();
  m.panel().StoreMemoryRequested();
  EXPECT_EQ(m.panel().EnterMemory("fine"), std::nullopt);
  const std::vector<Memory> expected = {kTwo[0], kTwo[1], {"cw-80", Hz(3'570'000), false},
                                        {"fine", Hz(3'570'010), true}};
  EXPECT_EQ(m.Reread(), expected);
}

TEST(PanelMemory, AMemoryIsDeletedByName) {
  MemoryRig m(kTwo);
  m.panel().DeleteMemoryRequested();
  ASSERT_TRUE(m.view().memoryOffer.has_value());
  EXPECT_EQ(m.view().memoryOffer->kind, MemoryOffer::Kind::Delete);
  EXPECT_EQ(m.view().memoryOffer->title, "Speicher löschen");
  EXPECT_EQ(m.view().memoryOffer->names, (std::vector<std::string>{"ft8", "wspr"}));
  EXPECT_EQ(m.panel().EnterMemory("nope"), NoSuchMemoryText("nope"));
  EXPECT_EQ(m.panel().EnterMemory("ft8"), std::nullopt);
  EXPECT_TRUE(Contains(m.view().full, "Speicher „ft8“ (7074 kHz) gelöscht.")) << m.view().full;
  EXPECT_EQ(m.Reread(), std::vector<Memory>{kTwo[1]});
  ASSERT_EQ(m.view().menu->memories.size(), 1u);
  EXPECT_EQ(m.view().menu->memories[0].text, "wspr – 7038.6 kHz, fein");
}

TEST(PanelMemory, The201stIsRefused) {
  std::vector<Memory> full;
  for (int i = 0; i < 200; ++i) full.push_back({"m" + std::to_string(i), Hz(3'000'000 + i * 1000), false});
  MemoryRig m(full);
  EXPECT_EQ(m.view().menu->memories.size(), 200u);
  m.panel().StoreMemoryRequested();
  EXPECT_EQ(m.panel().EnterMemory("one-more"), MemoriesFullText());
  EXPECT_EQ(m.panel().EnterMemory("M7"), std::nullopt);  // replacing one still works
  EXPECT_EQ(m.Reread().size(), 200u);
}

// Memories stored or deleted by another program while the window is open
// (the command line, the usual way to add many) show as the menu opens, and
// every lookup goes by the file as it is now.
TEST(PanelMemory, AnotherProgramsChangesShowAsTheMenuOpens) {
  using Kind = UserSettings::MemoryChange::Kind;
  MemoryRig m(kTwo);
  UserSettings commandLine(m.file.path());
  ASSERT_EQ(commandLine.StoreMemory({"cw", Hz(7'030'000), false}).kind, Kind::Added);
  ASSERT_EQ(m.view().menu->memories.size(), 2u);  // as made at the load
  m.panel().MenuOpening();
  ASSERT_EQ(m.view().menu->memories.size(), 3u);
  EXPECT_EQ(m.view().menu->memories[2].text, "cw – 7030 kHz");
  m.panel().MemoryChosen(2);
  m.Idle();
  EXPECT_EQ(m.chip().latchedWord(), WordForHz(7'030'000, false));

  // Deleted meanwhile: the menu made before no longer tunes to it.
  ASSERT_EQ(commandLine.DeleteMemory("ft8").kind, Kind::Deleted);
  m.panel().MemoryChosen(0);
  m.Idle();
  EXPECT_EQ(m.chip().latchCount(), 1);
  EXPECT_TRUE(Contains(m.view().full, NoSuchMemoryText("ft8"))) << m.view().full;
  ASSERT_EQ(m.view().menu->memories.size(), 2u);
  EXPECT_EQ(m.view().menu->memories[0].text, "wspr – 7038.6 kHz, fein");

  ASSERT_EQ(commandLine.StoreMemory({"ssb", Hz(7'150'000), false}).kind, Kind::Added);
  m.panel().DeleteMemoryRequested();
  ASSERT_TRUE(m.view().memoryOffer.has_value());
  EXPECT_EQ(m.view().memoryOffer->names, (std::vector<std::string>{"wspr", "cw", "ssb"}));
  m.view().presets[0] = "ssb";
  m.panel().PresetClicked(1);
  m.Idle();
  EXPECT_FALSE(m.view().marked[0]);
  EXPECT_EQ(m.chip().latchedWord(), WordForHz(7'150'000, false));

  for (const char* name : {"wspr", "cw", "ssb"}) ASSERT_EQ(commandLine.DeleteMemory(name).kind, Kind::Deleted);
  m.panel().MenuOpening();
  EXPECT_TRUE(m.view().menu->memories.empty());
  EXPECT_FALSE(m.view().menu->deleteMemory->enabled);  // nothing left to delete
}

// A file that another program left unusable is told, as at the window's
// load, and the memories leave the menu; nothing is written over it.
TEST(PanelMemory, AFileTurnedUnusableIsToldAsTheMenuOpens) {
  MemoryRig m(kTwo);
  const std::string garbage = std::string("[memories]\nsize=2\n") + std::string(2, '\0');
  m.file.Write(garbage);
  m.panel().MenuOpening();
  EXPECT_TRUE(m.view().menu->memoryMenu.empty());
  EXPECT_FALSE(m.view().menu->storeMemory.has_value());
  EXPECT_TRUE(Contains(m.view().full, "Einstellungsdatei")) << m.view().full;
  EXPECT_TRUE(Contains(m.view().full, "die Datei bleibt unverändert")) << m.view().full;
  m.panel().SliderMoved(KHz(3000));
  m.Idle();
  m.panel().Closing();
  EXPECT_EQ(m.file.Read(), garbage);
}

struct PresetCase {
  const char* name;
  const char* text;       // typed into f1's box
  int slider;             // afterwards
  std::string requested;  // afterwards
  std::optional<std::int64_t> hz;  // the word's request; none: refused and marked
  bool fine;
  const char* status;     // a part of the full status
};

// A preset box may hold a memory's name: looked up when its button is
// clicked, kept in the box and the settings file.
TEST(PanelMemory, APresetMayHoldAMemorysName) {
  const std::vector<PresetCase> cases = {
      {"a name", "ft8", 7074, "7074", 7'074'000, false, "liefert"},
      {"any case, blanks around", " FT8 ", 7074, "7074", 7'074'000, false, "liefert"},
      {"stored with fine tuning", "wspr", 7039, "7038.600", 7'038'600, true, "liefert"},
      {"unknown, close names said", "ft7", 3000, "3000", std::nullopt, false,
       "f1: „ft7“ ist keine Zahl und kein Speicher; ähnliche Namen: ft8. Erlaubt sind 2000 bis 30000 kHz oder ein Speichername; Schieber bleibt bei 3000 kHz."},
      {"no valid name", "ft 8", 3000, "3000", std::nullopt, false,
       "f1: „ft 8“ ist keine Zahl und kein Speicher."},
  };
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryRig m(kTwo);
    m.panel().SliderMoved(KHz(3000));
    m.view().slider = KHz(3000);
    m.Idle();
    m.view().presets[0] = c.text;
    m.panel().PresetClicked(1);
    m.Idle();
    EXPECT_EQ(m.view().slider, KHz(c.slider));
    EXPECT_EQ(m.view().requested, c.requested);
    EXPECT_EQ(m.view().presets[0], c.text);  // the box keeps the name
    EXPECT_EQ(m.view().marked[0], !c.hz.has_value());
    EXPECT_TRUE(Contains(m.view().full, c.status)) << m.view().full;
    if (c.hz) {
      EXPECT_EQ(m.chip().latchedWord(), WordForHz(*c.hz, c.fine));
      EXPECT_EQ(UserSettings(m.file.path()).presetText(1), c.text);
    } else {
      EXPECT_EQ(m.chip().latchCount(), 1);
    }
  }
}

// Under a mapping every memory is a dial, checked against the dial range.
TEST(PanelMemory, UnderAMappingAMemoryOutsideTheDialRangeIsRefused) {
  PanelSetup setup = Rig::Quick();
  setup.mapping = testing::MappingOf("-1", "-9000");  // dials 1..7000 kHz, CLK2 = 9000 kHz - dial
  MemoryRig m({{"ft8", Hz(7'074'000), false}, {"if", Hz(4'500'000), false}}, setup);
  ASSERT_EQ(m.view().menu->memories.size(), 2u);
  EXPECT_FALSE(m.view().menu->memories[0].enabled);
  EXPECT_TRUE(m.view().menu->memories[1].enabled);
  m.panel().MemoryChosen(0);
  m.Idle();
  EXPECT_EQ(m.chip().latchCount(), 0);
  EXPECT_TRUE(Contains(m.view().full, "Speicher „ft8“ mit 7074 kHz liegt außerhalb des Bereichs. "
                                      "Erlaubt sind 1 bis 7000 kHz"))
      << m.view().full;
  m.view().presets[1] = "ft8";
  m.panel().PresetClicked(2);
  m.Idle();
  EXPECT_TRUE(m.view().marked[1]);
  EXPECT_EQ(m.chip().latchCount(), 0);
  m.panel().MemoryChosen(1);
  m.Idle();
  EXPECT_EQ(m.view().slider, KHz(4500));
  EXPECT_EQ(m.chip().latchedWord(), WordForHz(4'500'000, false));  // CLK2 = 9000 - 4500 kHz
}

}  // namespace
}  // namespace ics307
