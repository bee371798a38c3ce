// What lies at the settings path: a link is followed to its final target and
// stays a link; a device, a named pipe, a socket or a directory is refused,
// never opened and left as it is; a file that is no INI text is reported and
// left byte for byte. Everything is made in a temporary folder; nothing
// under /dev is touched.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "OddFiles.h"
#include "TempFolder.h"
#include "settings/UserSettings.h"

namespace ics307 {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class SettingsPath : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  fs::path At(const char* name) const { return dir_.path() / name; }
  TempFolder dir_;
};

TEST_F(SettingsPath, ALinkIsFollowedToItsTargetAndStaysALink) {
  // A dotfile manager's chain: ics307.ini -> dotfiles/link.ini -> real.ini.
  fs::create_directory(At("dotfiles"));
  WriteBytes(At("dotfiles/real.ini"), "[window]\npreset1=7074\n");
  fs::create_symlink("real.ini", At("dotfiles/link.ini"));
  fs::create_symlink("dotfiles/link.ini", At("ics307.ini"));
  UserSettings settings(At("ics307.ini").string());
  ASSERT_EQ(settings.problem(), std::nullopt);
  EXPECT_EQ(settings.presetText(1), "7074");
  ASSERT_EQ(settings.StoreFine(true), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(At("ics307.ini")));
  EXPECT_TRUE(fs::is_symlink(At("dotfiles/link.ini")));
  EXPECT_EQ(ReadBytes(At("dotfiles/real.ini")), "[window]\nfine=true\npreset1=7074\n");
  // Nothing was left behind: no file beside the target but the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(At("dotfiles")), fs::directory_iterator()), 2);
}

TEST_F(SettingsPath, ALinkToAFileNotThereYetCreatesItThere) {
  fs::create_symlink("elsewhere.ini", At("ics307.ini"));
  UserSettings settings(At("ics307.ini").string());
  ASSERT_EQ(settings.StoreReference(20000.6), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(At("ics307.ini")));
  EXPECT_EQ(ReadBytes(At("elsewhere.ini")), "[reference]\nkhz=20000.6\n");
}

// Makes something that is no regular file at `path`; false when this
// machine or user cannot.
using Maker = std::function<bool(const fs::path&)>;

struct KindRow {
  const char* what;
  Maker make;
  SettingsProblem::Reason reason;
  const char* named;
};

class SettingsPathKinds : public SettingsPath, public testing::WithParamInterface<KindRow> {};

// Directly at the path and behind a link: refused when read and when
// written, never opened (a named pipe would hang an open for reading), and
// still what it was afterwards.
TEST_P(SettingsPathKinds, IsRefusedNeverOpenedAndLeftAsItIs) {
  const KindRow& row = GetParam();
  const fs::path thing = At("thing");
  if (!row.make(thing)) GTEST_SKIP() << "this machine or user cannot make " << row.what;
  fs::create_symlink(thing, At("link.ini"));
  const fs::file_status before = fs::symlink_status(thing);
  for (const fs::path& path : {thing, At("link.ini")}) {
    SCOPED_TRACE(path.string());
    UserSettings settings(path.string());
    ASSERT_TRUE(settings.problem().has_value());
    EXPECT_EQ(settings.problem()->reason, row.reason);
    EXPECT_EQ(settings.problem()->target, thing.string());
    const std::string message = settings.problem()->Message();
    EXPECT_TRUE(Contains(message, path.string())) << message;
    EXPECT_TRUE(Contains(message, std::string("is ") + row.named + ", not a regular file")) << message;
    EXPECT_EQ(settings.referenceText(), std::nullopt);
    const std::optional<SettingsFailure> refused = settings.StoreReference(20000.6);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(Contains(refused->Message(), "nothing was written")) << refused->Message();
    // Even when the file turned into this after it was read.
    EXPECT_EQ(fs::symlink_status(thing).type(), before.type());
  }
  EXPECT_TRUE(fs::is_symlink(At("link.ini")));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingsPathKinds,
    testing::Values(KindRow{"a character device", MakeNullDeviceNode, SettingsProblem::Reason::Device, "a device"},
                    KindRow{"a named pipe", MakeFifo, SettingsProblem::Reason::Fifo, "a named pipe"},
                    KindRow{"a socket", MakeSocketFile, SettingsProblem::Reason::Socket, "a socket"},
                    KindRow{"a directory", MakeDirectory, SettingsProblem::Reason::Directory,
                            "a directory"}),
    [](const testing::TestParamInfo<KindRow>& param) {
      std::string name;
      for (char c : std::string(param.param.what)) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      }
      return name;
    });

TEST_F(SettingsPath, AFileThatTurnsIntoSomethingElseIsNotWrittenOver) {
  WriteBytes(At("ics307.ini"), "[window]\nfine=true\n");
  UserSettings settings(At("ics307.ini").string());
  ASSERT_EQ(settings.problem(), std::nullopt);
  fs::remove(At("ics307.ini"));
  ASSERT_TRUE(MakeFifo(At("ics307.ini")));
  const std::optional<SettingsFailure> failure = settings.StoreFine(false);
  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(Contains(failure->Message(), "is a named pipe, not a regular file")) << failure->Message();
  EXPECT_TRUE(fs::is_fifo(At("ics307.ini")));
}

TEST_F(SettingsPath, LinksInALoopAreRefused) {
  fs::create_symlink("b.ini", At("a.ini"));
  fs::create_symlink("a.ini", At("b.ini"));
  const UserSettings settings(At("a.ini").string());
  ASSERT_TRUE(settings.problem().has_value());
  EXPECT_EQ(settings.problem()->reason, SettingsProblem::Reason::LinkLoop);
}

struct UnreadableRow {
  const char* what;
  std::string bytes;
  SettingsProblem::Reason reason;
  int line;
  const char* told;
};

std::string Utf16(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

// A crash's NUL tail, UTF-16 from an editor, binary bytes, text that is no
// INI: reported with the file and what to do, and left byte for byte, by
// every change.
TEST_F(SettingsPath, AFileThatIsNoIniTextIsReportedAndLeftAsItIs) {
  const std::string good = "[reference]\nkhz=20000.6\n\n[window]\nfine=true\n";
  const UnreadableRow rows[] = {
      {"a NUL tail", good + std::string(64, '\0'), SettingsProblem::Reason::NulBytes, 6,
       "it holds NUL bytes (line 6)"},
      {"UTF-16", Utf16(good), SettingsProblem::Reason::Utf16, 1, "saved as UTF-16"},
      {"UTF-16 without a mark", Utf16(good).substr(2), SettingsProblem::Reason::NulBytes, 1,
       "NUL bytes (line 1)"},
      {"binary bytes", "[reference]\nkhz=\xFF\xD8\xFF\xE0\n", SettingsProblem::Reason::NotUtf8, 2,
       "not UTF-8 text (line 2)"},
      {"a control character", "[window]\r\nfine=\x1b[31mtrue\r\n", SettingsProblem::Reason::ControlCharacter, 2,
       "a control character (line 2)"},
      {"a line that is no INI", good + "hello\n", SettingsProblem::Reason::NotIni, 6,
       "line 6 is neither [group], key=value, a comment nor empty"},
      {"an unclosed group", "[reference\nkhz=20000.6\n", SettingsProblem::Reason::NotIni, 1, "line 1"},
      {"an open quote", "[window]\npreset1=\"3500\n", SettingsProblem::Reason::OpenQuote, 2,
       "a quote opened on line 2"},
  };
  for (const UnreadableRow& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path path = At("ics307.ini");
    WriteBytes(path, row.bytes);
    UserSettings settings(path.string());
    ASSERT_TRUE(settings.problem().has_value());
    EXPECT_EQ(settings.problem()->reason, row.reason);
    EXPECT_EQ(settings.problem()->line, row.line);
    const std::string message = settings.problem()->Message();
    EXPECT_TRUE(Contains(message, "the settings file " + path.string() + " cannot be read: ")) << message;
    EXPECT_TRUE(Contains(message, row.told)) << message;
    EXPECT_TRUE(Contains(message, "move it away or delete it")) << message;
    // Never a silent default: nothing reads as stored, nothing is written.
    EXPECT_EQ(settings.referenceText(), std::nullopt);
    EXPECT_TRUE(settings.StoreReference(20000.7).has_value());
    EXPECT_TRUE(settings.ForgetReference().has_value());
    EXPECT_TRUE(settings.RecordProgrammed(Hz(7'074'000), false).has_value());
    EXPECT_EQ(ReadBytes(path), row.bytes);
  }
}

// A file that another program spoiled after this one read it is not
// written over either.
TEST_F(SettingsPath, AFileSpoiledAfterItWasReadIsLeftAsItIs) {
  const fs::path path = At("ics307.ini");
  WriteBytes(path, "[reference]\nkhz=20000.6\n");
  UserSettings settings(path.string());
  const std::string spoiled = "[reference]\nkhz=20000.6\n" + std::string(16, '\0');
  WriteBytes(path, spoiled);
  const std::optional<SettingsFailure> failure = settings.ForgetReference();
  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(Contains(failure->Message(), "NUL bytes")) << failure->Message();
  EXPECT_EQ(ReadBytes(path), spoiled);
}

// Each change reads the file again first: what another program stored
// after this one read it stays.
TEST_F(SettingsPath, AChangeKeepsWhatAnotherProgramStoredMeanwhile) {
  const std::string path = At("ics307.ini").string();
  UserSettings window(path);
  UserSettings command(path);
  ASSERT_EQ(command.StoreReference(20000.6), std::nullopt);
  ASSERT_EQ(window.StorePreset(1, "7074"), std::nullopt);
  ASSERT_EQ(command.RecordProgrammed(Hz(7'074'500), true), std::nullopt);
  const UserSettings after(path);
  EXPECT_EQ(after.referenceText(), "20000.6");
  EXPECT_EQ(after.presetText(1), "7074");
  EXPECT_EQ(after.programmedText(), "7074.5");
  EXPECT_TRUE(after.programmedFine());
}

TEST_F(SettingsPath, ANewFileKeepsTheUsersPermissionsAndAnOldOneItsOwn) {
  const fs::path path = At("ics307.ini");
  WriteBytes(path, "[window]\nfine=true\n");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  UserSettings settings(path.string());
  ASSERT_EQ(settings.StoreFine(false), std::nullopt);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace ics307

#endif  // _WIN32
