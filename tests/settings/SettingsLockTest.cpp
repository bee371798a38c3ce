// Who may hold the settings file's lock, what a change does while another
// program holds it, a file its owner froze (no write permission), and the
// new files a writer that died left behind. Everything in a temporary
// folder; another program's lock is a second lock taken in this one, which
// the system keeps apart from the first as it would another process's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "settings/SettingsPlatform.h"
#include "settings/UserSettings.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "HeldFlock.h"
#include "OddFiles.h"
#endif

namespace ics307 {
namespace {

namespace fs = std::filesystem;
namespace platform = settings_platform;
using namespace std::chrono_literals;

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

class SettingsLock : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  fs::path Ini() const { return dir_.path() / "ics307.ini"; }
  fs::path At(const std::string& name) const { return dir_.path() / name; }
  // The lock as another program of this user's holds it while it writes.
  platform::LockAttempt HoldIt() const { return platform::LockFor(Ini(), 0ms); }
  TempFolder dir_;
};

TEST_F(SettingsLock, IsTakenByOneWriterAtATime) {
  platform::LockAttempt first = HoldIt();
  ASSERT_EQ(first.outcome, platform::LockAttempt::Outcome::Taken) << first.failure;
  EXPECT_EQ(HoldIt().outcome, platform::LockAttempt::Outcome::Held);
  first.lock.reset();
  EXPECT_EQ(HoldIt().outcome, platform::LockAttempt::Outcome::Taken);
}

// The window's thread does not wait: its changes are kept in order, read as
// made, and written once the lock is free; the file stays as it was meanwhile.
TEST_F(SettingsLock, AChangeThatMustNotWaitIsKeptUntilTheLockIsFree) {
  WriteBytes(Ini(), "[reference]\nkhz=20000.6\n");
  const std::string before = ReadBytes(Ini());
  UserSettings window(Ini().string());
  window.setWaitForLock(false);
  platform::LockAttempt other = HoldIt();
  ASSERT_EQ(other.outcome, platform::LockAttempt::Outcome::Taken) << other.failure;

  EXPECT_EQ(window.StoreFine(true), std::nullopt);
  EXPECT_EQ(window.StorePreset(1, std::string("70") + "74"), std::nullopt);  // a temporary: the change keeps a copy
  EXPECT_EQ(window.StoreFine(false), std::nullopt);
  EXPECT_TRUE(window.pending());
  EXPECT_FALSE(window.fine());
  EXPECT_EQ(window.presetText(1), "7074");
  EXPECT_EQ(window.WritePending(), std::nullopt);  // still held
  EXPECT_TRUE(window.pending());
  EXPECT_EQ(ReadBytes(Ini()), before);

  other.lock.reset();
  EXPECT_EQ(window.WritePending(), std::nullopt);
  EXPECT_FALSE(window.pending());
  const UserSettings after(Ini().string());
  EXPECT_FALSE(after.fine());
  EXPECT_EQ(after.presetText(1), "7074");
  EXPECT_EQ(after.referenceText(), "20000.6");
}

// A change made while others are kept goes after them, in one write.
TEST_F(SettingsLock, AChangeAfterKeptOnesWritesThemAllInOrder) {
  UserSettings window(Ini().string());
  window.setWaitForLock(false);
  platform::LockAttempt other = HoldIt();
  ASSERT_EQ(other.outcome, platform::LockAttempt::Outcome::Taken) << other.failure;
  EXPECT_EQ(window.StorePreset(2, "10100"), std::nullopt);
  EXPECT_EQ(window.StoreReference(20000.6), std::nullopt);
  other.lock.reset();
  EXPECT_EQ(window.ForgetReference(), std::nullopt);
  EXPECT_FALSE(window.pending());
  const UserSettings after(Ini().string());
  EXPECT_EQ(after.presetText(2), "10100");
  EXPECT_EQ(after.referenceText(), std::nullopt);
}

struct ModeRow {
  const char* what;
  fs::perms perms;
  bool written;
};

// `chmod a-w` freezes a file: it is read, and no change replaces it, not
// even for root, who could write it all the same.
TEST_F(SettingsLock, AFileItsOwnerMayNotWriteIsReadAndNeverReplaced) {
  using P = fs::perms;
  const ModeRow rows[] = {
      {"r--r--r--", P::owner_read | P::group_read | P::others_read, false},
      {"r--------", P::owner_read, false},
      {"r-xr-xr-x", P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read | P::others_exec,
       false},
      {"rw-r--r--", P::owner_read | P::owner_write | P::group_read | P::others_read, true},
      {"rw-------", P::owner_read | P::owner_write, true},
  };
  const std::string stored = "[reference]\nkhz=20000.6\n\n[window]\nfine=true\n";
  for (const ModeRow& row : rows) {
    SCOPED_TRACE(row.what);
    if (fs::exists(Ini())) fs::permissions(Ini(), P::owner_all);
    fs::remove(Ini());
    WriteBytes(Ini(), stored);
    fs::permissions(Ini(), row.perms);
    const P before = fs::status(Ini()).permissions();
    UserSettings settings(Ini().string());
    ASSERT_EQ(settings.problem(), std::nullopt);
    EXPECT_TRUE(settings.fine());
    EXPECT_EQ(settings.referenceText(), "20000.6");
    const std::vector<std::function<std::optional<SettingsFailure>()>> changes = {
        [&] { return settings.StoreFine(false); },
        [&] { return settings.ForgetReference(); },
        [&] { return settings.RecordProgrammed(Hz(7'074'000), false); },
    };
    for (const auto& change : changes) {
      const std::optional<SettingsFailure> failure = change();
      EXPECT_EQ(failure.has_value(), !row.written);
      if (!failure) continue;
      EXPECT_EQ(failure->cause, SettingsFailure::Cause::WriteProtected);
      EXPECT_TRUE(Contains(failure->Message(), "could not write the settings file " + Ini().string() +
                                                   ": it is write-protected"))
          << failure->Message();
    }
    EXPECT_EQ(fs::status(Ini()).permissions(), before);
    if (row.written) {
      EXPECT_FALSE(UserSettings(Ini().string()).fine());
    } else {
      EXPECT_EQ(ReadBytes(Ini()), stored);
    }
  }
  fs::permissions(Ini(), P::owner_all);
}

struct LeftoverRow {
  const char* what;
  std::string name;
  enum Kind { File, Folder, Link, Foreign } kind;
  std::chrono::minutes age;
  bool removed;
};

// A writer that died (power cut, kill -9) leaves its new file beside the
// settings file. The next write removes such files once they are a few
// minutes old; a young one may be another writer's at work, and nothing
// else is ever removed.
TEST_F(SettingsLock, AWriteRemovesOnlyItsOwnOldLeftovers) {
  const std::string prefix = platform::TemporaryPrefix(Ini());
  std::vector<LeftoverRow> rows = {
      {"an old one", prefix + "4242-0", LeftoverRow::File, 10min, true},
      {"an old one of another process id", prefix + "17-3", LeftoverRow::File, 6min, true},
      {"a young one", prefix + "4242-1", LeftoverRow::File, 0min, false},
      {"the name without its number", prefix.substr(0, prefix.size() - 1), LeftoverRow::File, 60min, false},
      {"another file's", "other.ini.new-4242-0", LeftoverRow::File, 60min, false},
      {"a name that only ends alike", "x" + prefix + "1-0", LeftoverRow::File, 60min, false},
      {"a folder so named", prefix + "9-9", LeftoverRow::Folder, 60min, false},
  };
#ifndef _WIN32
  rows.push_back({"a link so named", prefix + "8-8", LeftoverRow::Link, 60min, false});
  if (::geteuid() == 0) rows.push_back({"another user's", prefix + "7-7", LeftoverRow::Foreign, 60min, false});
#endif
  const auto now = fs::file_time_type::clock::now();
  for (const LeftoverRow& row : rows) {
    const fs::path path = At(row.name);
    if (row.kind == LeftoverRow::Folder) {
      fs::create_directory(path);
    } else if (row.kind == LeftoverRow::Link) {
      WriteBytes(At("target"), "x");
      fs::last_write_time(At("target"), now - row.age);
      fs::create_symlink("target", path);
    } else {
      WriteBytes(path, "[window]\npreset1=3500\n");
    }
    if (row.kind == LeftoverRow::File || row.kind == LeftoverRow::Foreign) fs::last_write_time(path, now - row.age);
    // Windows' C library cannot date a folder back: there it is a young one.
    std::error_code undated;
    if (row.kind == LeftoverRow::Folder) fs::last_write_time(path, now - row.age, undated);
#ifndef _WIN32
    if (row.kind == LeftoverRow::Foreign) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
#endif
  }
  UserSettings settings(Ini().string());
  ASSERT_EQ(settings.StoreFine(true), std::nullopt);
  for (const LeftoverRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(fs::exists(fs::symlink_status(At(row.name))), !row.removed);
  }
#ifndef _WIN32
  EXPECT_TRUE(fs::exists(At("target")));  // where the link leads, untouched
#endif
  EXPECT_TRUE(UserSettings(Ini().string()).fine());
}

#ifndef _WIN32

// Only its user can open it, so only that user's programs can hold it (as
// anyone could hold the folder, which earlier builds locked); whatever the
// umask, and it is gone again once let go.
TEST_F(SettingsLock, TheLockFileIsTheUsersAloneAndGoneWhenLetGo) {
  const mode_t umask = ::umask(0);
  platform::LockAttempt held = HoldIt();
  ::umask(umask);
  ASSERT_EQ(held.outcome, platform::LockAttempt::Outcome::Taken) << held.failure;
  const fs::path lockFile = At(".ics307.ini.lock");
  EXPECT_EQ(held.lockPath, lockFile.string());
  struct stat st {};
  ASSERT_EQ(::lstat(lockFile.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  held.lock.reset();
  EXPECT_FALSE(fs::exists(fs::symlink_status(lockFile)));
}

// Any user who may open the settings folder can flock it: that no longer
// holds up a change.
TEST_F(SettingsLock, AFolderLockedByAnotherUserHoldsNothingUp) {
  const HeldFlock folder(dir_.path());
  ASSERT_TRUE(folder.held());
  UserSettings settings(Ini().string());
  ASSERT_EQ(settings.StoreFine(true), std::nullopt);
  EXPECT_TRUE(UserSettings(Ini().string()).fine());
}

using Maker = std::function<bool(const fs::path&)>;

struct LockPathRow {
  const char* what;
  Maker make;
  std::optional<SettingsFailure::Cause> refused;  // nothing: the change is written
  bool stays;                                     // what was made is there afterwards
  bool needsRoot = false;
};

bool MakeFile(const fs::path& path, fs::perms perms) {
  WriteBytes(path, "");
  fs::permissions(path, perms);
  return fs::is_regular_file(path);
}

// What may be at the lock file's path: what is not a regular file of this
// user's that only they may open is refused (never followed, never opened,
// so a pipe cannot hold a change up) and left as it is. A lock file of the
// user's own that was left behind is taken; one that others may open is no
// lock file of this program's, and a new one takes its place.
TEST_F(SettingsLock, WhatIsAtTheLockFilesPathIsTakenOnlyIfItIsTheUsersAlone) {
  using Cause = SettingsFailure::Cause;
  const LockPathRow rows[] = {
      {"a link to a file", [this](const fs::path& p) {
         WriteBytes(At("elsewhere"), "");
         fs::create_symlink(At("elsewhere"), p);
         return true;
       }, Cause::LockIsLink, true},
      {"a dangling link", [this](const fs::path& p) {
         fs::create_symlink(At("nowhere"), p);
         return true;
       }, Cause::LockIsLink, true},
      {"a named pipe", MakeFifo, Cause::LockNotAFile, true},
      {"a folder", MakeDirectory, Cause::LockNotAFile, true},
      {"a socket", MakeSocketFile, Cause::LockNotAFile, true},
      {"a device", MakeNullDeviceNode, Cause::LockNotAFile, true, true},
      {"another user's file", [](const fs::path& p) {
         return MakeFile(p, fs::perms::owner_read | fs::perms::owner_write) && ::chown(p.c_str(), 65534, 65534) == 0;
       }, Cause::LockForeign, true, true},
      {"the user's own, left behind", [](const fs::path& p) {
         return MakeFile(p, fs::perms::owner_read | fs::perms::owner_write);
       }, std::nullopt, false},
      {"the user's own, open to all", [](const fs::path& p) {
         return MakeFile(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
       }, std::nullopt, false},
  };
  const fs::path lockFile = At(".ics307.ini.lock");
  const std::string stored = "[window]\nfine=true\n";
  for (const LockPathRow& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(lockFile);
    WriteBytes(Ini(), stored);
    if (row.needsRoot && ::geteuid() != 0) continue;
    ASSERT_TRUE(row.make(lockFile));
    const fs::file_type type = fs::symlink_status(lockFile).type();
    UserSettings settings(Ini().string());
    const std::optional<SettingsFailure> failure = settings.StoreFine(false);
    ASSERT_EQ(failure.has_value(), row.refused.has_value());
    if (failure) {
      EXPECT_EQ(failure->cause, *row.refused);
      EXPECT_EQ(failure->lockPath, lockFile.string());
      EXPECT_TRUE(Contains(failure->Message(), "its lock file " + lockFile.string())) << failure->Message();
      if (failure->cause == Cause::LockForeign) {
        EXPECT_EQ(failure->lockOwner, 65534);
      }
      EXPECT_EQ(ReadBytes(Ini()), stored);
    } else {
      EXPECT_FALSE(UserSettings(Ini().string()).fine());
    }
    EXPECT_EQ(fs::symlink_status(lockFile).type(), row.stays ? type : fs::file_type::not_found);
  }
  fs::remove_all(lockFile);
}

// Through a link, the file it leads to counts: a frozen target stays frozen.
TEST_F(SettingsLock, AFrozenFileBehindALinkStaysAsItIs) {
  WriteBytes(At("real.ini"), "[window]\nfine=true\n");
  fs::permissions(At("real.ini"), fs::perms::owner_read);
  fs::create_symlink("real.ini", Ini());
  UserSettings settings(Ini().string());
  const std::optional<SettingsFailure> failure = settings.StoreFine(false);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->cause, SettingsFailure::Cause::WriteProtected);
  EXPECT_TRUE(fs::is_symlink(Ini()));
  EXPECT_EQ(ReadBytes(At("real.ini")), "[window]\nfine=true\n");
  fs::permissions(At("real.ini"), fs::perms::owner_all);
}

#endif  // _WIN32

}  // namespace
}  // namespace ics307
