// The settings file: what is stored reads back exactly, where the user's own
// file lives, and which reference a run takes. XDG_CONFIG_HOME is pointed at
// a temporary directory before anything else runs (see main below).
#include "settings/UserSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

#include "TempFolder.h"
#include "settings/ReferenceChoice.h"
#include "settings/StartFrequency.h"
#include "chip/ReferenceArgument.h"

namespace ics307 {
namespace {

// The last frequency programmed is recorded from the request in whole Hz,
// and the start it gives is whole kHz: the other unit, or a bare number or
// a text of one, does not compile.
template <typename Request>
constexpr bool kRecords =
    std::is_invocable_v<decltype(&UserSettings::RecordProgrammed), UserSettings&, Request, bool>;
static_assert(kRecords<Hz> && !kRecords<KHz> && !kRecords<int> && !kRecords<std::string>);
static_assert(std::is_same_v<decltype(StartFrequency::khz), KHz>);

TempFolder* gConfigHome = nullptr;

class SettingsFile : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  std::string Path() const { return (dir_.path() / "ics307.ini").string(); }
  std::string FilePath(const char* name) const { return (dir_.path() / name).string(); }
  TempFolder dir_;
};

#ifndef _WIN32
TEST(UserSettings, TheUsersFileFollowsXdgConfigHome) {
  UserSettings settings;
  EXPECT_EQ(settings.filePath(), (gConfigHome->path() / "ics307/ics307.ini").string());
  ASSERT_EQ(settings.StoreFine(true), std::nullopt);
  EXPECT_TRUE(std::ifstream(settings.filePath()).good());
  EXPECT_TRUE(UserSettings().fine());
}
#endif

TEST_F(SettingsFile, AStoredReferenceReadsBackAsTheSameDouble) {
  for (double reference : {20000.6, 20000.0 * 7000.21 / 7000.0, 19999.4 + 1e-9, 5000.0, 27000.0}) {
    SCOPED_TRACE(reference);
    ASSERT_EQ(UserSettings(Path()).StoreReference(reference), std::nullopt);
    const std::optional<std::string> text = UserSettings(Path()).referenceText();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(ParseReferenceArgument(*text).khz(), reference);
  }
  ASSERT_EQ(UserSettings(Path()).ForgetReference(), std::nullopt);
  EXPECT_EQ(UserSettings(Path()).referenceText(), std::nullopt);
}

// The file keeps the request in kHz with the decimals it needs, as it always
// has, and `serve` starts on its nearest whole kHz, halves to even.
TEST_F(SettingsFile, TheLastFrequencyProgrammedIsWrittenInKHzAndStartsOnItsNearestKHz) {
  struct Row {
    Hz programmed;
    const char* line;  // as the file holds it
    KHz start;
  };
  for (const Row& row : {Row{Hz(7'074'000), "khz=7074", KHz(7074)},
                         Row{Hz(7'074'500), "khz=7074.5", KHz(7074)},
                         Row{Hz(7'075'500), "khz=7075.5", KHz(7076)},
                         Row{Hz(7'074'501), "khz=7074.501", KHz(7075)},
                         Row{Hz(2'000'000), "khz=2000", KHz(2000)},
                         Row{Hz(30'000'000), "khz=30000", KHz(30000)}}) {
    SCOPED_TRACE(row.line);
    ASSERT_EQ(UserSettings(Path()).RecordProgrammed(row.programmed, true), std::nullopt);
    std::stringstream read;
    read << std::ifstream(Path(), std::ios::binary).rdbuf();
    std::string file = read.str();
    std::erase(file, '\r');  // Windows ends its lines with CR LF
    EXPECT_EQ(file, std::string("[programmed]\nfine=true\n") + row.line + "\n");
    const StartFrequency start = ChooseStartFrequency(UserSettings(Path()));
    EXPECT_EQ(start.source, StartFrequency::Source::LastProgrammed);
    EXPECT_EQ(start.khz, row.start);
    EXPECT_TRUE(start.recordedFine);
  }
}

TEST_F(SettingsFile, FineAndPresetsAreRemembered) {
  {
    UserSettings fresh(Path());
    EXPECT_FALSE(fresh.fine());
    EXPECT_EQ(fresh.presetText(1), std::nullopt);
    EXPECT_EQ(fresh.presetText(2), std::nullopt);
    ASSERT_EQ(fresh.StoreFine(true), std::nullopt);
    ASSERT_EQ(fresh.StorePreset(1, "7074"), std::nullopt);
    ASSERT_EQ(fresh.StorePreset(2, "14 000 kHz, ä"), std::nullopt);
  }
  const UserSettings again(Path());
  EXPECT_TRUE(again.fine());
  EXPECT_EQ(again.presetText(1), "7074");
  EXPECT_EQ(again.presetText(2), "14 000 kHz, ä");
}

// The window's port and remote control: a file written before they existed
// reads as never chosen and keeps what it had; a device and the emulated
// chip each replace the other.
TEST_F(SettingsFile, ThePortAndTheRemoteControlAreRememberedBesideTheOldKeys) {
  std::ofstream(Path()) << "[reference]\nkhz=20000.6\n\n[window]\nfine=true\npreset1=7074\n";
  {
    UserSettings old(Path());
    EXPECT_EQ(old.portText(), std::nullopt);
    EXPECT_FALSE(old.emulated());
    EXPECT_FALSE(old.remote());
    ASSERT_EQ(old.StorePort("/dev/ttyUSB0"), std::nullopt);
    ASSERT_EQ(old.StoreRemote(true), std::nullopt);
  }
  struct Step {
    const char* device;  // nullptr: the emulated chip
    std::optional<std::string> port;
    bool emulated;
  };
  for (const Step& step : {Step{nullptr, std::nullopt, true}, Step{"COM12", "COM12", false},
                           Step{nullptr, std::nullopt, true}}) {
    SCOPED_TRACE(step.device ? step.device : "emulated");
    ASSERT_EQ(step.device ? UserSettings(Path()).StorePort(step.device)
                          : UserSettings(Path()).StoreEmulated(),
              std::nullopt);
    const UserSettings after(Path());
    EXPECT_EQ(after.portText(), step.port);
    EXPECT_EQ(after.emulated(), step.emulated);
    EXPECT_TRUE(after.remote());
    EXPECT_TRUE(after.fine());
    EXPECT_EQ(after.presetText(1), "7074");
    EXPECT_EQ(after.referenceText(), "20000.6");
  }
  ASSERT_EQ(UserSettings(Path()).StoreRemote(false), std::nullopt);
  EXPECT_FALSE(UserSettings(Path()).remote());
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenSaysSo) {
  std::ofstream(FilePath("blocker")) << "x";
  const std::string path = FilePath("blocker") + "/ics307.ini";
  UserSettings settings(path);
  const std::optional<SettingsFailure> failure = settings.StoreReference(20000.6);
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->Message().find("could not write the settings file " + path), std::string::npos)
      << failure->Message();
}

struct ChoiceRow {
  const char* stored;              // nullptr: nothing stored
  std::optional<double> given;     // --reference-khz
  double reference;
  ReferenceSource source;
  bool problem;
};

TEST_F(SettingsFile, TheGivenReferenceBeatsTheStoredOneWhichBeatsTheBoards) {
  const ChoiceRow rows[] = {
      {nullptr, std::nullopt, 20000.0, ReferenceSource::Board, false},
      {"20000.6", std::nullopt, 20000.6, ReferenceSource::Stored, false},
      {"20000.6", 19999.4, 19999.4, ReferenceSource::Given, false},
      {nullptr, 13560.0, 13560.0, ReferenceSource::Given, false},
      {"abc", std::nullopt, 20000.0, ReferenceSource::Board, true},
      {"40000", std::nullopt, 20000.0, ReferenceSource::Board, true},
      {"abc", 20000.6, 20000.6, ReferenceSource::Given, false},
  };
  for (const ChoiceRow& row : rows) {
    SCOPED_TRACE(row.stored ? row.stored : "(none)");
    std::remove(Path().c_str());
    if (row.stored) std::ofstream(Path()) << "[reference]\nkhz=" << row.stored << "\n";
    const ReferenceChoice choice = ChooseReference(row.given, UserSettings(Path()));
    EXPECT_EQ(choice.referenceKHz, row.reference);
    EXPECT_EQ(choice.source, row.source);
    ASSERT_EQ(choice.storedProblem.has_value(), row.problem);
    if (row.problem) {
      EXPECT_NE(choice.storedProblem->find(Path()), std::string::npos) << *choice.storedProblem;
      EXPECT_NE(choice.storedProblem->find(std::string("\"") + row.stored + "\""), std::string::npos);
      EXPECT_NE(choice.storedProblem->find("5000 to 27000 kHz"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace ics307

int main(int argc, char** argv) {
  // The user's own file goes into a temporary folder, never the real home.
  ics307::TempFolder configHome;
  if (!configHome.ok()) return 1;
#ifndef _WIN32
  ::setenv("XDG_CONFIG_HOME", configHome.path().c_str(), 1);
#endif
  ics307::gConfigHome = &configHome;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
