// Settings files that the QSettings-based build wrote (tests/settings/files):
// every value reads back as QSettings read it, and every change writes the
// bytes QSettings wrote. The files are copied into a scratch folder first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "settings/UserSettings.h"

namespace ics307 {
namespace {

namespace fs = std::filesystem;

// Reads the file whole in binary mode, so CR LF line ends reach the comparison unchanged; a
// missing file gives an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes QSettings writes on this platform: CR LF line ends on Windows.
std::string AsWrittenHere(const std::string& unixText) {
#ifdef _WIN32
  // Turns each LF into CR LF, so "a\nb\n" becomes "a\r\nb\r\n".
  std::string text;
  for (char c : unixText) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return text;
#else
  return unixText;
#endif
}

// The reference files are only copied or compared here and never written, so every row starts from
// the same bytes.
fs::path Original(const std::string& name) { return fs::path(ICS307_SETTINGS_FILES) / name; }

class QSettingsFiles : public testing::Test {
 protected:
  // Stops a test before Copy builds paths under a folder that could not be made.
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  // A copy of the named file, or no file at all for an empty name.
  std::string Copy(const std::string& name) const {
    // Every row uses the same copy name. The remove clears the previous row's file, because
    // copy_file without an overwrite option fails on an existing target.
    const fs::path copy = dir_.path() / "ics307.ini";
    fs::remove(copy);
    // For an empty name no file is copied, so the row starts with no settings file at all.
    if (!name.empty()) fs::copy_file(Original(name), copy);
    return copy.string();
  }
  TempFolder dir_;
};

// One row of expected reads. Each nullopt means the accessor must report that value as absent, not
// as an empty text.
struct ReadRow {
  const char* file;
  std::optional<std::string> reference;
  bool fine;
  std::optional<std::string> preset1;
  std::optional<std::string> preset2;
};

TEST_F(QSettingsFiles, EveryValueReadsAsQSettingsReadIt) {
  const ReadRow rows[] = {
      {"calibrated.ini", "20000.6", false, std::nullopt, std::nullopt},
      {"calibrated-fine.ini", "20000.158115183247", false, std::nullopt, std::nullopt},
      {"window-and-calibration.ini", "20000.6", true, "3500, Ä", "7074"},
      {"window-and-calibration-crlf.ini", "20000.6", true, "3500, Ä", "7074"},
      {"window-after-reset.ini", std::nullopt, true, "3500, Ä", "7074"},
      {"window-odd-presets.ini", std::nullopt, false, " 7000 kHz ", "a\"b\\c;d=e"},
      {"window-control-presets.ini", std::nullopt, false, "@home", "x\ty\x01" "a"},
      {"hand-edited.ini", "20000.6", true, "3500 kHz", "7074"},
  };
  for (const ReadRow& row : rows) {
    SCOPED_TRACE(row.file);
    // A fresh copy and a fresh UserSettings for each row, so nothing one row reads carries over to
    // the next.
    const UserSettings settings(Copy(row.file));
    EXPECT_EQ(settings.referenceText(), row.reference);
    EXPECT_EQ(settings.fine(), row.fine);
    EXPECT_EQ(settings.presetText(1), row.preset1);
    EXPECT_EQ(settings.presetText(2), row.preset2);
  }
}

struct WriteRow {
  const char* before;  // "": no file yet
  // Returns the first failure among the row's stores, or nullopt when every store succeeded.
  std::function<std::optional<SettingsFailure>(UserSettings&)> change;
  const char* after;
};

// The elements of a braced list are evaluated left to right before the call, so every store runs
// in the written order even after one fails.
std::optional<SettingsFailure> AllOf(std::initializer_list<std::optional<SettingsFailure>> results) {
  for (const auto& r : results) {
    if (r) return r;
  }
  return std::nullopt;
}

TEST_F(QSettingsFiles, EveryChangeWritesTheBytesQSettingsWrote) {
  const WriteRow rows[] = {
      {"", [](UserSettings& s) { return s.StoreReference(20000.6); }, "calibrated.ini"},
      {"", [](UserSettings& s) { return s.StoreReference(20000.158115183247); }, "calibrated-fine.ini"},
      {"window-and-calibration.ini", [](UserSettings& s) { return s.ForgetReference(); },
       "window-after-reset.ini"},
      {"window-after-reset.ini", [](UserSettings& s) { return s.StoreReference(20000.6); },
       "window-and-calibration.ini"},
      {"",
       [](UserSettings& s) {
         // Stores the same values in a different order than the reset-and-restore row, and must
         // produce the same bytes.
         return AllOf({s.StorePreset(1, "3500, Ä"), s.StorePreset(2, "7074"), s.StoreFine(true),
                       s.StoreReference(20000.6)});
       },
       "window-and-calibration.ini"},
      {"",
       [](UserSettings& s) {
         return AllOf({s.StoreFine(false), s.StorePreset(1, " 7000 kHz "),
                       s.StorePreset(2, "a\"b\\c;d=e")});
       },
       "window-odd-presets.ini"},
      {"",
       [](UserSettings& s) {
         return AllOf({s.StorePreset(1, "@home"), s.StorePreset(2, "x\ty\x01" "a")});
       },
       "window-control-presets.ini"},
      {"hand-edited.ini", [](UserSettings& s) { return s.StoreFine(false); },
       "hand-edited-after-storing-fine.ini"},
  };
  for (const WriteRow& row : rows) {
    SCOPED_TRACE(std::string(row.before) + " -> " + row.after);
    const std::string path = Copy(row.before);
    UserSettings settings(path);
    // ASSERT ends the test at the first failed change, so no comparison runs on a file the change
    // left unwritten.
    ASSERT_EQ(row.change(settings), std::nullopt);
    // The expected bytes get this platform's line ends, so on Windows the writer must produce CR
    // LF.
    EXPECT_EQ(ReadBytes(path), AsWrittenHere(ReadBytes(Original(row.after))));
  }
}

}  // namespace
}  // namespace ics307
