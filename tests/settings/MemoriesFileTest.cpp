// The memories in the settings file: their layout, files of the versions
// before them, values read back exactly, bad stored memories, the limit,
// and changes kept while another program holds the lock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "TempFolder.h"
#include "settings/SettingsPlatform.h"
#include "settings/UserSettings.h"

namespace ics307 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Kind = UserSettings::MemoryChange::Kind;

// Binary mode lets CR LF line ends reach the comparisons unchanged.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates and writes the bytes exactly. No LF is expanded on Windows, so the hand-made CR LF
// files stay as given.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes this program writes on this platform: CR LF line ends on Windows.
std::string AsWrittenHere(const std::string& unixText) {
#ifdef _WIN32
  // Each LF becomes CR LF, and every other byte is copied as is.
  std::string text;
  for (char c : unixText) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return text;
#else
  return unixText;
#endif
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The frequency is given in Hz, so 7074000 is 7074 kHz. fine is false unless stated.
Memory M(const std::string& name, long long hz, bool fine = false) { return {name, Hz(hz), fine}; }

// When the reading is an error string, the failure is recorded with that string and an empty list
// is returned so the caller's comparison can still run. The list is static, so the returned
// reference stays valid after the call.
const MemoryList& ListOf(const MemoryReading& reading) {
  static const MemoryList kNone;
  EXPECT_TRUE(std::holds_alternative<MemoryList>(reading)) << std::get<std::string>(reading);
  return std::holds_alternative<MemoryList>(reading) ? std::get<MemoryList>(reading) : kNone;
}

// Three memories: a whole kHz, a fine one with decimals under a name in
// mixed case, and one stored last.
constexpr const char* kThreeMemories =
    "[memories]\n"
    "1\\khz=7074\n"
    "1\\name=ft8\n"
    "2\\fine=true\n"
    "2\\khz=7038.601\n"
    "2\\name=WSPR.40m\n"
    "3\\khz=3573\n"
    "3\\name=ft8-80\n"
    "size=3\n";

// These values match kThreeMemories: 7074 kHz is 7074000 Hz, and 7038.601 kHz is 7038601 Hz stored
// with fine=true.
std::vector<Memory> ThreeMemories() {
  return {M("ft8", 7074000), M("WSPR.40m", 7038601, true), M("ft8-80", 3573000)};
}

class MemoriesFile : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  fs::path Ini() const { return dir_.path() / "ics307.ini"; }
  TempFolder dir_;
};

// In the expected bytes, the keys of each entry are sorted (fine, khz, name), and size comes after
// the entries.
TEST_F(MemoriesFile, AreWrittenInTheArrayLayoutAndReadBackValueForValue) {
  {
    UserSettings settings(Ini().string());
    for (const Memory& memory : ThreeMemories()) {
      EXPECT_EQ(settings.StoreMemory(memory).kind, Kind::Added);
    }
  }
  EXPECT_EQ(ReadBytes(Ini()), AsWrittenHere(kThreeMemories));
  const UserSettings again(Ini().string());
  EXPECT_EQ(ListOf(again.memories()).entries(), ThreeMemories());

  // Written by hand, with CR LF and blanks, it reads the same.
  WriteBytes(Ini(), "[memories]\r\nsize = 3\r\n1\\name = ft8\r\n1\\khz=7074\r\n3\\name=ft8-80\r\n"
                    "3\\khz=3573\r\n2\\name=WSPR.40m\r\n2\\khz=7038.601\r\n2\\fine=TRUE\r\n");
  EXPECT_EQ(ListOf(UserSettings(Ini().string()).memories()).entries(), ThreeMemories());
}

TEST_F(MemoriesFile, ChangesKeepTheOrderAndTheFirstSpelling) {
  WriteBytes(Ini(), kThreeMemories);
  UserSettings settings(Ini().string());
  // The name matches "WSPR.40m" regardless of case. The memory keeps its place and its first
  // spelling, and returns the memory it replaced.
  const UserSettings::MemoryChange replaced = settings.StoreMemory(M("wspr.40M", 14095000));
  EXPECT_EQ(replaced.kind, Kind::Replaced);
  ASSERT_TRUE(replaced.previous);
  EXPECT_EQ(*replaced.previous, M("WSPR.40m", 7038601, true));
  // 14095 kHz is a whole kHz, so the entry loses its fine line.
  EXPECT_EQ(ReadBytes(Ini()), AsWrittenHere("[memories]\n"
                                            "1\\khz=7074\n"
                                            "1\\name=ft8\n"
                                            "2\\khz=14095\n"
                                            "2\\name=WSPR.40m\n"
                                            "3\\khz=3573\n"
                                            "3\\name=ft8-80\n"
                                            "size=3\n"));
  // Deletion matches names regardless of case, and the entries after it move up one place.
  const UserSettings::MemoryChange deleted = settings.DeleteMemory("FT8");
  EXPECT_EQ(deleted.kind, Kind::Deleted);
  EXPECT_EQ(deleted.previous, M("ft8", 7074000));
  EXPECT_EQ(ListOf(UserSettings(Ini().string()).memories()).entries(),
            (std::vector<Memory>{M("WSPR.40m", 14095000), M("ft8-80", 3573000)}));

  // A fraction of a kHz is tuned fine, the one search that takes it.
  EXPECT_EQ(settings.StoreMemory(M("cw", 7030500)).kind, Kind::Added);
  EXPECT_EQ(ListOf(UserSettings(Ini().string()).memories()).entries().back(), M("cw", 7030500, true));
  EXPECT_EQ(settings.DeleteMemory("cw").kind, Kind::Deleted);

  // NotFound must leave the file's bytes untouched.
  const std::string before = ReadBytes(Ini());
  EXPECT_EQ(settings.DeleteMemory("ft8").kind, Kind::NotFound);
  EXPECT_EQ(ReadBytes(Ini()), before);
  // The last one gone, the group goes too.
  EXPECT_EQ(settings.DeleteMemory("wspr.40m").kind, Kind::Deleted);
  EXPECT_EQ(settings.DeleteMemory("ft8-80").kind, Kind::Deleted);
  // The file held only the [memories] group, so removing the last memory leaves it empty.
  EXPECT_EQ(ReadBytes(Ini()), "");
}

// The files the versions before the memories wrote: every value as before,
// no memories, and a memory stored and deleted again gives back their bytes.
TEST_F(MemoriesFile, AFileOfTheVersionBeforeReadsAndWritesUnchanged) {
  // A file carrying each group of the earlier version, including a quoted preset with a comma and
  // non-ASCII bytes, which must survive the round trip.
  const std::string before =
      "[programmed]\n"
      "fine=true\n"
      "khz=7074.5\n"
      "\n"
      "[reference]\n"
      "khz=20000.6\n"
      "\n"
      "[window]\n"
      "fine=true\n"
      "port=/dev/ttyUSB0\n"
      "preset1=\"3500, \xC3\x84\"\n"
      "preset2=7074\n"
      "remote=true\n";
  for (const std::string name : {"window-and-calibration.ini", "calibrated.ini", "window-after-reset.ini",
                                 "window-odd-presets.ini", "window-control-presets.ini", ""}) {
    SCOPED_TRACE(name.empty() ? "every group of the version before" : name);
    // The file's text with LF line ends; written with the platform's.
    const std::string original = name.empty() ? before : ReadBytes(fs::path(ICS307_SETTINGS_FILES) / name);
    WriteBytes(Ini(), AsWrittenHere(original));
    UserSettings settings(Ini().string());
    const auto reference = settings.referenceText();
    const auto preset1 = settings.presetText(1);
    const auto preset2 = settings.presetText(2);
    const bool fine = settings.fine();
    // The earlier files have no [memories] group, which must read as an empty list and not as a
    // problem.
    EXPECT_TRUE(ListOf(settings.memories()).empty());

    ASSERT_EQ(settings.StoreMemory(M("ft8", 7074000)).kind, Kind::Added);
    const UserSettings with(Ini().string());
    EXPECT_EQ(ListOf(with.memories()).entries(), std::vector<Memory>{M("ft8", 7074000)});
    EXPECT_EQ(with.referenceText(), reference);
    EXPECT_EQ(with.presetText(1), preset1);
    EXPECT_EQ(with.presetText(2), preset2);
    EXPECT_EQ(with.fine(), fine);
    if (name.empty()) {
      // The new group is written ahead of the old text, with a blank line between them, and the
      // old text is left as it was.
      EXPECT_EQ(ReadBytes(Ini()), AsWrittenHere("[memories]\n1\\khz=7074\n1\\name=ft8\nsize=1\n\n" + before));
      EXPECT_EQ(with.programmedText(), "7074.5");
      EXPECT_EQ(with.portText(), "/dev/ttyUSB0");
      EXPECT_TRUE(with.remote());
    }
    ASSERT_EQ(settings.DeleteMemory("ft8").kind, Kind::Deleted);
    EXPECT_EQ(ReadBytes(Ini()), AsWrittenHere(original));
  }
}

struct BadRow {
  const char* group;   // the [memories] group's lines
  // nullptr entries are unused slots, so a row may check one to three parts.
  const char* parts[3];  // each in the message, beside the file's path
};

TEST_F(MemoriesFile, BadStoredMemoriesAreAProblemThatNamesTheKeyAndNothingIsWrittenOverThem) {
  const BadRow rows[] = {
      {"size=x\n", {"size=\"x\"", "no whole number from 0 to 200", nullptr}},
      {"size=201\n", {"size=\"201\"", "from 0 to 200", nullptr}},
      {"size=-1\n", {"size=\"-1\"", nullptr, nullptr}},
      {"size=1\n", {"1\\name is missing", nullptr, nullptr}},
      {"size=1\n1\\name=ft8\n", {"1\\khz is missing", nullptr, nullptr}},
      {"size=1\n1\\name=\"ft 8\"\n1\\khz=7074\n", {"1\\name=\"ft 8\" is no memory name", "1 to 32", nullptr}},
      {"size=1\n1\\name=8ft\n1\\khz=7074\n", {"\"8ft\" is no memory name", nullptr, nullptr}},
      {"size=1\n1\\name=a, b\n1\\khz=7074\n", {"1\\name=\"a, b\" is no single value", nullptr, nullptr}},
      {"size=2\n1\\name=ft8\n1\\khz=7074\n2\\name=FT8\n2\\khz=7075\n",
       {"2\\name=FT8 repeats the name ft8", nullptr, nullptr}},
      {"size=1\n1\\name=ft8\n1\\khz=abc\n",
       {"1\\khz=\"abc\"", "no positive number of kHz with up to three decimals", nullptr}},
      {"size=1\n1\\name=ft8\n1\\khz=0\n", {"1\\khz=\"0\"", nullptr, nullptr}},
      {"size=1\n1\\name=ft8\n1\\khz=7074.1234\n", {"1\\khz=\"7074.1234\"", nullptr, nullptr}},
      {"size=1\n1\\name=ft8\n1\\khz=7074.\n", {"1\\khz=\"7074.\"", nullptr, nullptr}},
      {"size=1\n1\\name=ft8\n1\\khz=7074.5\n", {"1\\khz=7074.5 has decimals", "1\\fine is not true", nullptr}},
      {"size=1\n1\\name=ft8\n1\\khz=7074.5\n1\\fine=false\n", {"1\\fine is not true", nullptr, nullptr}},
  };
  for (const BadRow& row : rows) {
    SCOPED_TRACE(row.group);
    // A valid [reference] group follows each bad group, to show that a bad memories group leaves
    // other values readable.
    const std::string bytes = std::string("[memories]\n") + row.group + "\n[reference]\nkhz=20000.6\n";
    WriteBytes(Ini(), bytes);
    UserSettings settings(Ini().string());
    // The bad group makes only memories() fail. problem() stays empty because the file itself
    // reads.
    EXPECT_EQ(settings.problem(), std::nullopt) << "the file itself is fine";
    EXPECT_EQ(settings.referenceText(), "20000.6");
    const MemoryReading reading = settings.memories();
    ASSERT_TRUE(std::holds_alternative<std::string>(reading));
    const std::string& message = std::get<std::string>(reading);
    EXPECT_TRUE(Contains(message, "the memories stored in " + Ini().string() + " cannot be used")) << message;
    EXPECT_TRUE(Contains(message, "correct or remove the [memories] group")) << message;
    for (const char* part : row.parts) {
      if (part != nullptr) {
        EXPECT_TRUE(Contains(message, part)) << message;
      }
    }
    // Store and delete refuse with Unreadable and carry the same message, so nothing is written
    // over the group the user must correct.
    const UserSettings::MemoryChange store = settings.StoreMemory(M("cw", 7030000));
    EXPECT_EQ(store.kind, Kind::Unreadable);
    EXPECT_EQ(store.problem, message);
    EXPECT_EQ(settings.DeleteMemory("ft8").kind, Kind::Unreadable);
    EXPECT_EQ(ReadBytes(Ini()), bytes);
    // Other values are still stored.
    EXPECT_EQ(settings.StoreFine(true), std::nullopt);
    EXPECT_TRUE(Contains(ReadBytes(Ini()), "fine=true"));
  }
}

TEST_F(MemoriesFile, TwoHundredAreKeptAndTheNextNewNameLeavesTheFileAsItWas) {
  // 199 written as this program writes them, the 200th stored.
  std::string file = "[memories]\n";
  // Entry i holds 2000 + i kHz under the name "m" + i, so m199 is 2199 kHz.
  for (int i = 1; i <= 199; ++i) {
    file += std::to_string(i) + "\\khz=" + std::to_string(2000 + i) + "\n";
    file += std::to_string(i) + "\\name=m" + std::to_string(i) + "\n";
  }
  WriteBytes(Ini(), file + "size=199\n");
  UserSettings settings(Ini().string());
  ASSERT_EQ(settings.StoreMemory(M("m200", 2200000)).kind, Kind::Added);
  const std::string full = ReadBytes(Ini());
  EXPECT_TRUE(Contains(full, "size=200"));
  // A new name past 200 is refused as Full, and the bytes stay exactly as they were.
  EXPECT_EQ(settings.StoreMemory(M("m201", 5000000)).kind, Kind::Full);
  EXPECT_EQ(ReadBytes(Ini()), full);
  // "M7" matches m7 regardless of case, so it is a replacement, allowed at the limit. Index 6
  // keeps the spelling "m7" with the new value.
  EXPECT_EQ(settings.StoreMemory(M("M7", 5000000)).kind, Kind::Replaced);
  const MemoryList list = ListOf(UserSettings(Ini().string()).memories());
  ASSERT_EQ(list.size(), 200u);
  EXPECT_EQ(list.entries()[6], M("m7", 5000000));
  EXPECT_EQ(list.entries()[198], M("m199", 2199000));
  EXPECT_EQ(list.entries()[199], M("m200", 2200000));
}

// A memory stored by another program meanwhile stays: each change starts
// from the file as it is when written.
TEST_F(MemoriesFile, AnotherProgramsMemoryStays) {
  // Two objects on one path, like two programs. The window's store starts from the file as it is,
  // so commandLine's ft8 stays ahead of cw.
  UserSettings window(Ini().string());
  UserSettings commandLine(Ini().string());
  ASSERT_EQ(commandLine.StoreMemory(M("ft8", 7074000)).kind, Kind::Added);
  ASSERT_EQ(window.StoreMemory(M("cw", 7030000)).kind, Kind::Added);
  EXPECT_EQ(ListOf(UserSettings(Ini().string()).memories()).entries(),
            (std::vector<Memory>{M("ft8", 7074000), M("cw", 7030000)}));
}

TEST_F(MemoriesFile, AChangeThatMustNotWaitIsKeptAndReadsAsMade) {
  WriteBytes(Ini(), kThreeMemories);
  UserSettings window(Ini().string());
  // With waiting turned off, a held lock makes changes be kept in memory rather than blocking.
  window.setWaitForLock(false);
  // A 0 ms lock taken here plays the other program. Its outcome must be Taken, or the test would
  // not exercise the held lock.
  settings_platform::LockAttempt other = settings_platform::LockFor(Ini(), 0ms);
  ASSERT_EQ(other.outcome, settings_platform::LockAttempt::Outcome::Taken) << other.failure;

  EXPECT_EQ(window.StoreMemory(M("cw", 7030000)).kind, Kind::Added);
  EXPECT_EQ(window.DeleteMemory("ft8").kind, Kind::Deleted);
  EXPECT_TRUE(window.pending());
  // The file is unchanged while the lock is held, yet memories() already shows the kept changes:
  // ft8 deleted and cw appended.
  EXPECT_EQ(ReadBytes(Ini()), kThreeMemories);
  const std::vector<Memory> expected{M("WSPR.40m", 7038601, true), M("ft8-80", 3573000), M("cw", 7030000)};
  EXPECT_EQ(ListOf(window.memories()).entries(), expected);

  // Resetting the lock releases it, so WritePending can write the kept changes and clear
  // pending().
  other.lock.reset();
  EXPECT_EQ(window.WritePending(), std::nullopt);
  EXPECT_FALSE(window.pending());
  EXPECT_EQ(ListOf(UserSettings(Ini().string()).memories()).entries(), expected);
}

// What another program stores or deletes while this one runs (the command
// line beside the window) shows once this one refreshes, other values too.
TEST_F(MemoriesFile, ARefreshSeesAnotherProgramsChanges) {
  WriteBytes(Ini(), kThreeMemories);
  UserSettings window(Ini().string());
  UserSettings commandLine(Ini().string());
  ASSERT_EQ(commandLine.StoreMemory(M("cw", 7030000)).kind, Kind::Added);
  ASSERT_EQ(commandLine.DeleteMemory("FT8").kind, Kind::Deleted);
  ASSERT_EQ(commandLine.StorePreset(1, "cw"), std::nullopt);
  // The window read the file when it was made and sees none of commandLine's changes until it
  // refreshes.
  EXPECT_EQ(ListOf(window.memories()).entries(), ThreeMemories());  // as read when made

  window.Refresh();
  // Refresh rereads the whole file, so the deletion of ft8, the new cw and preset1 all show.
  EXPECT_FALSE(window.problem());
  EXPECT_EQ(ListOf(window.memories()).entries(),
            (std::vector<Memory>{M("WSPR.40m", 7038601, true), M("ft8-80", 3573000), M("cw", 7030000)}));
  EXPECT_EQ(window.presetText(1), "cw");

  // A missing file after a refresh means nothing stored, not a problem.
  fs::remove(Ini());  // all gone: nothing stored
  window.Refresh();
  EXPECT_FALSE(window.problem());
  EXPECT_TRUE(ListOf(window.memories()).entries().empty());
  EXPECT_EQ(window.presetText(1), std::nullopt);
}

// Changes kept while another program held the lock stay on top of what the
// refresh reads, are still kept, and are written after what it stored. The
// refresh itself needs no lock.
TEST_F(MemoriesFile, ARefreshKeepsTheChangesKeptForTheLock) {
  WriteBytes(Ini(), kThreeMemories);
  UserSettings window(Ini().string());
  window.setWaitForLock(false);
  UserSettings commandLine(Ini().string());
  ASSERT_EQ(commandLine.StoreMemory(M("ssb", 7150000)).kind, Kind::Added);
  settings_platform::LockAttempt other = settings_platform::LockFor(Ini(), 0ms);
  ASSERT_EQ(other.outcome, settings_platform::LockAttempt::Outcome::Taken) << other.failure;
  ASSERT_EQ(window.StoreMemory(M("cw", 7030000)).kind, Kind::Added);
  ASSERT_EQ(window.DeleteMemory("ft8-80").kind, Kind::Deleted);
  // The fine flag is kept too, which shows that the kept changes cover other values, not only
  // memories.
  ASSERT_EQ(window.StoreFine(true), std::nullopt);
  ASSERT_TRUE(window.pending());
  const std::string before = ReadBytes(Ini());

  window.Refresh();  // the lock still held
  const std::vector<Memory> expected{M("ft8", 7074000), M("WSPR.40m", 7038601, true), M("ssb", 7150000),
                                     M("cw", 7030000)};
  EXPECT_EQ(ListOf(window.memories()).entries(), expected);
  EXPECT_TRUE(window.fine());
  EXPECT_TRUE(window.pending());
  // While the lock is held, neither the refresh nor the kept changes write the file.
  EXPECT_EQ(ReadBytes(Ini()), before);

  other.lock.reset();
  EXPECT_EQ(window.WritePending(), std::nullopt);
  EXPECT_FALSE(window.pending());
  const UserSettings reread(Ini().string());
  EXPECT_EQ(ListOf(reread.memories()).entries(), expected);
  EXPECT_TRUE(reread.fine());
}

// A file that turned into something that cannot be used is a problem from
// the refresh on: no memories, and nothing is written over it.
TEST_F(MemoriesFile, ARefreshThatFindsTheFileUnusableWritesNothing) {
  WriteBytes(Ini(), kThreeMemories);
  UserSettings window(Ini().string());
  // Three NUL bytes make the file unusable, and Refresh reports the reason NulBytes.
  const std::string garbage = std::string("[memories]\n1\\name=ft8\n") + std::string(3, '\0');
  WriteBytes(Ini(), garbage);
  window.Refresh();
  ASSERT_TRUE(window.problem());
  EXPECT_EQ(window.problem()->reason, SettingsProblem::Reason::NulBytes);
  EXPECT_TRUE(std::holds_alternative<std::string>(window.memories()));
  EXPECT_EQ(window.StoreMemory(M("cw", 7030000)).kind, Kind::NotWritten);
  EXPECT_NE(window.StorePreset(1, "cw"), std::nullopt);
  EXPECT_EQ(ReadBytes(Ini()), garbage);

  WriteBytes(Ini(), kThreeMemories);  // mended by hand: still not used by this one
  window.Refresh();
  EXPECT_TRUE(window.problem());
}

TEST_F(MemoriesFile, AFileThatCannotBeUsedHasNoMemoriesAndTakesNone) {
  // A directory at the file's path makes the settings unusable from the start.
  fs::create_directory(Ini());
  UserSettings settings(Ini().string());
  ASSERT_TRUE(settings.problem());
  EXPECT_TRUE(std::holds_alternative<std::string>(settings.memories()));
  const UserSettings::MemoryChange change = settings.StoreMemory(M("ft8", 7074000));
  EXPECT_EQ(change.kind, Kind::NotWritten);
  ASSERT_TRUE(change.failure);
  // The refusal carries a failure whose cause is Unusable, telling it apart from a bad [memories]
  // group.
  EXPECT_EQ(change.failure->cause, SettingsFailure::Cause::Unusable);
}

}  // namespace
}  // namespace ics307
