// The panel and the settings file: what it remembers and when, and how it
// tells a change that was not saved (the rig: PanelRig.h).

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "PanelRig.h"
#include "gui/StatusTexts.h"
#include "settings/SettingsPlatform.h"
#include "settings/UserSettings.h"

namespace ics307 {
namespace {

using namespace std::chrono_literals;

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
    rig.panel->SliderMoved(KHz(5000));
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

}  // namespace
}  // namespace ics307
