// The real ics307 binary on settings files that cannot be used, and the
// frequency it records and starts `serve` on. XDG_CONFIG_HOME points into a
// temporary folder; devices, pipes, sockets and links are made there, never
// under /dev.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "BackgroundProcess.h"
#include "ChildProcess.h"
#include "FakeSerialPort.h"
#include "HeldFlock.h"
#include "LineLog.h"
#include "LoopbackClient.h"
#include "OddFiles.h"
#include "ScratchDir.h"
#include "chip/ProgrammingWord.h"
#include "link/Ics307Emulator.h"
#include "chip/FindDividers.h"

namespace ics307 {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class Ics307Home : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.ok());
    fs::create_directory(Folder());
  }
  fs::path Folder() const { return home_.path() / "ics307"; }
  fs::path Ini() const { return Folder() / "ics307.ini"; }
  ChildProcess::Environment Env(ChildProcess::Environment env = {}) const {
    env.emplace_back("XDG_CONFIG_HOME", home_.path().string());
    return env;
  }
  ChildProcess::Result Run(std::vector<std::string> args, const ChildProcess::Environment& extra = {}) const {
    args.insert(args.begin(), ICS307_CLI_BINARY);
    return ChildProcess::Run(args, Env(extra));
  }
  // `serve` as far as it gets: a server that listens is stopped at once.
  ChildProcess::Result Serve(std::vector<std::string> args) const {
    args.insert(args.begin(), {ICS307_CLI_BINARY, "serve", "--listen", "127.0.0.1:0"});
    BackgroundProcess serve(args, Env());
    // One that ended by itself is only waited for (signal 0 is none).
    return serve.Stop(serve.ReadLine().empty() ? 0 : SIGTERM);
  }
  ScratchDir home_;
};

// Every command that reads the settings file.
const std::vector<std::vector<std::string>> kCommands = {
    {"plan", "7000"},
    {"table", "2000", "2001"},
    {"set", "7000", "--simulate"},
    {"plan", "7000", "--reference-khz", "20000"},
    {"calibrate", "7000", "7000.21"},
    {"calibrate", "--reset"},
    {"serve", "--simulate"},
};

std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
  return text;
}

using Maker = std::function<bool(const fs::path&)>;

struct KindRow {
  const char* what;
  Maker make;
  const char* told;
};

class SettingsPathKinds : public Ics307Home, public testing::WithParamInterface<KindRow> {};

// Through a link (as a user's dotfile manager makes them) and directly:
// every command refuses with exit 1 and a message, never blocks on a pipe,
// and leaves the thing as it was (a calibrate as root used to replace a
// device with a regular file).
TEST_P(SettingsPathKinds, EveryCommandRefusesItAndLeavesIt) {
  const fs::path thing = home_.path() / "thing";
  if (!GetParam().make(thing)) GTEST_SKIP() << "this machine or user cannot make " << GetParam().what;
  const fs::file_type type = fs::symlink_status(thing).type();
  for (const bool viaLink : {true, false}) {
    fs::remove(Ini());
    if (viaLink) {
      fs::create_symlink(thing, Ini());
    } else {
      fs::rename(thing, Ini());
    }
    for (const std::vector<std::string>& command : kCommands) {
      SCOPED_TRACE(Joined(command) + (viaLink ? " via a link" : " at the path"));
      const ChildProcess::Result r =
          command.front() == "serve" ? Serve({command.begin() + 1, command.end()}) : Run(command);
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_TRUE(Contains(r.err, "the settings file " + Ini().string())) << r.err;
      EXPECT_TRUE(Contains(r.err, std::string("is ") + GetParam().told + ", not a regular file")) << r.err;
      const fs::path now = viaLink ? thing : Ini();
      EXPECT_EQ(fs::symlink_status(now).type(), type);
      if (viaLink) {
        EXPECT_TRUE(fs::is_symlink(Ini()));
      }
    }
    if (!viaLink) fs::rename(Ini(), thing);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingsPathKinds,
    testing::Values(KindRow{"Device", MakeNullDeviceNode, "a device"}, KindRow{"Fifo", MakeFifo, "a named pipe"},
                    KindRow{"Socket", MakeSocketFile, "a socket"},
                    KindRow{"Directory", MakeDirectory, "a directory"}),
    [](const testing::TestParamInfo<KindRow>& param) { return std::string(param.param.what); });

std::string Utf16(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

// A crash's NUL tail, an editor's UTF-16, binary bytes: every command fails
// naming the file and what to do, and the file stays byte for byte (a
// calibrate stored a new reference into it, a reset emptied it, and a set
// on UTF-16 used 20000 kHz as if nothing were stored).
TEST_F(Ics307Home, AFileThatIsNoIniTextFailsEveryCommandAndIsLeftAsItIs) {
  const std::string good = "[reference]\nkhz=20000.6\n";
  const std::pair<const char*, std::string> rows[] = {
      {"a NUL tail", good + std::string(100, '\0')},
      {"UTF-16", Utf16(good)},
      {"binary bytes", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\x03\x00\x3e\x00\x01\x00", 16)},
  };
  for (const auto& [what, bytes] : rows) {
    WriteBytes(Ini(), bytes);
    for (const std::vector<std::string>& command : kCommands) {
      SCOPED_TRACE(std::string(what) + ": " + Joined(command));
      const ChildProcess::Result r =
          command.front() == "serve" ? Serve({command.begin() + 1, command.end()}) : Run(command);
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_TRUE(Contains(r.err, "the settings file " + Ini().string() + " cannot be read: ")) << r.err;
      EXPECT_TRUE(Contains(r.err, "move it away or delete it")) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(ReadBytes(Ini()), bytes);
    }
  }
}

// `khz=20000,6` reads as a list in the INI dialect; the message shows what
// the file holds.
TEST_F(Ics307Home, AStoredReferenceThatCannotBeUsedIsShownAsWritten) {
  WriteBytes(Ini(), "[reference]\nkhz=20000,6\n");
  const ChildProcess::Result r = Run({"plan", "7000"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(Contains(r.err, "\"20000,6\" is not a plain decimal number of kHz")) << r.err;
}

struct StartRow {
  const char* what;
  const char* file;  // the settings file; nullptr: none
  std::vector<std::string> options;
  int answers;            // what `f` answers at once, kHz
  const char* logged;     // in the log
  bool programs;          // the start frequency is programmed
};

// fldigi closes a rig whose first `f` answers 0: the server programs a
// start frequency as soon as the port is open, and `f` answers it.
TEST_F(Ics307Home, ServeStartsOnTheLastFrequencyProgrammedElseF1AndFNeverAnswersZero) {
  const StartRow rows[] = {
      {"a fresh machine", nullptr, {}, 3500, "start: 3500 kHz, f1 as the window first shows it", true},
      {"a stored f1", "[window]\npreset1=7074 kHz\n", {}, 7074, "start: 7074 kHz, the f1 preset", true},
      {"the last one programmed", "[programmed]\nfine=true\nkhz=14074.5\n\n[window]\npreset1=7074\n", {},
       14074, "start: 14074 kHz, the last frequency programmed here (14074.5 kHz, fine tuning)", true},
      {"a record that cannot be used", "[programmed]\nkhz=abc\n", {}, 3500,
       "passed over: the last frequency recorded in", true},
      {"--start-khz", "[programmed]\nkhz=14074\n", {"--start-khz", "10100"}, 10100,
       "start: 10100 kHz, given with --start-khz", true},
      {"--start-khz with a memory's name", "[memories]\n1\\khz=10136\n1\\name=ft8-30m\nsize=1\n", {"--start-khz", "FT8-30M"},
       10136, "start: 10136 kHz, given with --start-khz", true},
      {"--no-start", "[programmed]\nkhz=14074\n", {"--no-start"}, 14074,
       "--no-start: nothing programmed at start; f answers 14074 kHz", false},
  };
  for (const StartRow& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove(Ini());
    if (row.file) WriteBytes(Ini(), row.file);
    std::vector<std::string> args = {ICS307_CLI_BINARY, "serve", "--listen", "127.0.0.1:0", "--simulate"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    BackgroundProcess serve(args, Env());
    const std::string line = serve.ReadLine();
    const std::size_t at = line.find("127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << line;
    LoopbackClient client(static_cast<std::uint16_t>(std::stoi(line.substr(at + 10))));
    client.Send("f\n");
    EXPECT_EQ(client.ReadLine(), std::to_string(row.answers * 1000) + "\n");
    const std::string programmed = std::to_string(row.answers) + " kHz programmed";
    if (row.programs) {
      // A stop drops a transfer that has not begun: wait for the start's to end.
      EXPECT_TRUE(client.SpinUntil([&] { return Contains(serve.errorOutput(), programmed); }))
          << serve.errorOutput();
    } else {
      // Without a start, the first transfer is the client's own.
      client.Send("F 7000000\n");
      EXPECT_EQ(client.ReadLine(), "RPRT 0\n");
    }
    client.Close();
    const ChildProcess::Result end = serve.Stop(SIGTERM);
    EXPECT_TRUE(Contains(end.err, row.logged)) << end.err;
    EXPECT_EQ(Contains(end.err, programmed), row.programs) << end.err;
    // The emulated chip is not the one on the port: nothing is recorded.
    EXPECT_EQ(ReadBytes(Ini()), row.file ? row.file : "");
  }
}

// The start transfer fails (the port's first line setting): `f` still
// answers the start frequency, and the next set retries.
TEST_F(Ics307Home, AFailedStartTransferStillAnswersTheStartFrequency) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  BackgroundProcess serve({ICS307_CLI_BINARY, "serve", "--listen", "127.0.0.1:0", "--port", port.device()},
                          Env(port.Environment(5)));
  const std::string line = serve.ReadLine();
  const std::size_t at = line.find("127.0.0.1:");
  ASSERT_NE(at, std::string::npos) << line;
  LoopbackClient client(static_cast<std::uint16_t>(std::stoi(line.substr(at + 10))));
  ASSERT_TRUE(client.SpinUntil([&] { return Contains(serve.errorOutput(), "3500 kHz not programmed"); }))
      << serve.errorOutput();
  client.Send("f\n");
  EXPECT_EQ(client.ReadLine(), "3500000\n");
  client.Send("F 7074000\nf\n");
  EXPECT_EQ(client.Read(15), "RPRT 0\n7074000\n");
  client.Close();
  const ChildProcess::Result end = serve.Stop(SIGTERM);
  EXPECT_EQ(end.exitCode, 0) << end.err;
  // The last frequency programmed, recorded when the server ended.
  EXPECT_EQ(ReadBytes(Ini()), "[programmed]\nfine=false\nkhz=7074\n");
}

std::uint32_t WordFor(int khz) { return WordValue(MakeProgrammingWord(FindDividers(khz))); }

// A set records what it programmed (not on the emulated chip); one that
// cannot record it still succeeds, with a warning.
// A memory's name in place of the frequency: its value, with fine tuning
// where it was stored so, programmed into the emulated chip; an unknown
// name programs nothing and names the close ones.
TEST_F(Ics307Home, SetTakesAMemorysName) {
  const std::string file =
      "[memories]\n1\\khz=7074\n1\\name=ft8\n2\\fine=true\n2\\khz=7038.601\n2\\name=wspr\nsize=2\n";
  WriteBytes(Ini(), file);
  const ChildProcess::Result whole = Run({"set", "FT8", "--simulate"});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_EQ(whole.out, Run({"set", "7074", "--simulate"}).out);
  EXPECT_TRUE(Contains(whole.out, "requested: 7074 kHz\n")) << whole.out;

  const ChildProcess::Result fine = Run({"set", "wspr", "--simulate"});
  ASSERT_EQ(fine.exitCode, 0) << fine.err;
  EXPECT_EQ(fine.out, Run({"set", "7038.601", "--fine", "--simulate"}).out);
  EXPECT_TRUE(Contains(fine.out, "tuning: fine tuning\nrequested: 7038.601 kHz\n")) << fine.out;

  const ChildProcess::Result unknown = Run({"set", "ft4", "--simulate"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_TRUE(Contains(unknown.err, "no memory is named \"ft4\"; close names: ft8")) << unknown.err;
  EXPECT_EQ(ReadBytes(Ini()), file) << "the emulated chip's frequency is not recorded";
}

TEST_F(Ics307Home, SetRecordsTheFrequencyItProgrammed) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  const ChildProcess::Result simulated = Run({"set", "10100", "--simulate"});
  ASSERT_EQ(simulated.exitCode, 0) << simulated.err;
  EXPECT_FALSE(fs::exists(Ini()));

  WriteBytes(Ini(), "[window]\npreset1=7074\n");
  const ChildProcess::Result set = Run({"set", "--fine", "7074.5", "--port", port.device()}, port.Environment());
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(ReadBytes(Ini()), "[programmed]\nfine=true\nkhz=7074.5\n\n[window]\npreset1=7074\n");

  // The file's folder turns out to be a file: the chip was programmed all
  // the same, and that is success.
  fs::remove(Ini());
  WriteBytes(home_.path() / "blocker", "x");
  fs::create_symlink(home_.path() / "blocker" / "ics307.ini", Ini());
  port.TakeLog();
  const ChildProcess::Result unrecorded = Run({"set", "3500", "--port", port.device()}, port.Environment());
  EXPECT_EQ(unrecorded.exitCode, 0) << unrecorded.err;
  EXPECT_TRUE(Contains(unrecorded.err, "warning: the chip was programmed, but the frequency was not recorded"))
      << unrecorded.err;
  Ics307Emulator chip;
  EXPECT_EQ(port.TakeLog().ReplayLatches(chip), std::vector<std::uint32_t>{WordFor(3500)});
}

TEST_F(Ics307Home, CalibrateNamesAMeasurementAsAMeasurement) {
  const std::pair<std::string, const char*> rows[] = {
      {"-1", "MEASURED_KHZ \"-1\" must lie above 0 kHz: it is the counter's reading of CLK2; nothing was stored"},
      {"1" + std::string(308, '0'), "makes the reference infinite"},
  };
  for (const auto& [measured, told] : rows) {
    SCOPED_TRACE(measured);
    const ChildProcess::Result r = Run({"calibrate", "7000", measured});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(Contains(r.err, told)) << r.err;
    EXPECT_TRUE(Contains(r.err, "nothing was stored")) << r.err;
    EXPECT_FALSE(Contains(r.err, "nan")) << r.err;
    EXPECT_FALSE(fs::exists(Ini()));
  }
}

// Any user who may open the settings folder can flock it, which held every
// write up for 5 s and then failed it. The lock is a file only the user may
// open now: the folder's lock holds nothing up.
TEST_F(Ics307Home, AFolderLockedByAnotherUserHoldsNoCommandUp) {
  const HeldFlock folder(Folder());
  ASSERT_TRUE(folder.held());
  const ChildProcess::Result stored = Run({"calibrate", "7000", "7000.21"});
  EXPECT_EQ(stored.exitCode, 0) << stored.err;
  EXPECT_EQ(ReadBytes(Ini()), "[reference]\nkhz=20000.6\n");
  const ChildProcess::Result reset = Run({"calibrate", "--reset"});
  EXPECT_EQ(reset.exitCode, 0) << reset.err;
  EXPECT_EQ(ReadBytes(Ini()), "");
}

// Something at the lock file's path that is no lock file of the user's
// fails the command at once (a pipe there must not hold it up) and stays.
TEST_F(Ics307Home, ALockFilePathThatIsNoLockFileOfTheUsersFailsTheCommand) {
  const fs::path lockFile = Folder() / ".ics307.ini.lock";
  const std::pair<const char*, Maker> rows[] = {
      {"a named pipe", MakeFifo},
      {"a link", [this](const fs::path& p) {
         fs::create_symlink(home_.path() / "elsewhere", p);
         return true;
       }},
  };
  for (const auto& [what, make] : rows) {
    SCOPED_TRACE(what);
    WriteBytes(Ini(), "[window]\nfine=true\n");
    fs::remove(lockFile);
    ASSERT_TRUE(make(lockFile));
    const ChildProcess::Result r = Run({"calibrate", "7000", "7000.21"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(Contains(r.err, "could not write the settings file " + Ini().string() + ": its lock file " +
                                    lockFile.string()))
        << r.err;
    EXPECT_EQ(ReadBytes(Ini()), "[window]\nfine=true\n");
    EXPECT_NE(fs::symlink_status(lockFile).type(), fs::file_type::not_found);
  }
  fs::remove(lockFile);
}

struct FrozenRow {
  std::vector<std::string> command;
  int exitCode;
  const char* told;
};

// chmod a-w is how a user freezes a file: every command that would change
// it says so and leaves it byte for byte, as root too, directly and behind
// a link. `set` programmed the chip all the same: that is success.
TEST_F(Ics307Home, AWriteProtectedSettingsFileIsLeftByteForByte) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  const std::vector<FrozenRow> rows = {
      {{"calibrate", "--reset"}, 1, "ics307: calibrate --reset: could not write the settings file "},
      {{"calibrate", "7000", "7000.21"}, 1, "ics307: calibrate: could not write the settings file "},
      {{"set", "7074", "--port", port.device()}, 0, "warning: the chip was programmed, but the frequency was not recorded"},
  };
  const std::string frozen = "[programmed]\nfine=false\nkhz=3500\n\n[reference]\nkhz=20000.6\n";
  const fs::path real = home_.path() / "real.ini";
  for (const bool viaLink : {false, true}) {
    const fs::path file = viaLink ? real : Ini();
    fs::remove(Ini());
    WriteBytes(file, frozen);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (viaLink) fs::create_symlink(real, Ini());
    for (const FrozenRow& row : rows) {
      SCOPED_TRACE(Joined(row.command) + (viaLink ? " via a link" : " at the path"));
      const ChildProcess::Result r = Run(row.command, port.Environment());
      EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
      EXPECT_TRUE(Contains(r.err, row.told)) << r.err;
      EXPECT_TRUE(Contains(r.err, Ini().string() + ": it is write-protected")) << r.err;
      EXPECT_EQ(ReadBytes(file), frozen);
      EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
  }
}

// A writer killed while it wrote leaves its new file, named with its process
// id; after a reboot that id comes back. The next writer with it picks a
// name that is free. (The shell runs the command in its own process, so it
// has the id the files were made with.)
TEST_F(Ics307Home, ANewFileLeftUnderTheSameProcessIdHoldsNoWriteUp) {
  const std::string prefix = (Folder() / ".ics307.ini.new-").string();
  const ChildProcess::Result r = ChildProcess::Run(
      {"/bin/sh", "-c", "for n in 0 1 2 3 4; do : > \"$1$$-$n\"; done; exec \"$2\" calibrate 7000 7000.21", "sh",
       prefix, ICS307_CLI_BINARY},
      Env());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadBytes(Ini()), "[reference]\nkhz=20000.6\n");
  // Young ones may be another writer's at work: they stay until they are old.
  int left = 0;
  for (const auto& entry : fs::directory_iterator(Folder())) {
    left += entry.path().filename().string().starts_with(".ics307.ini.new-") ? 1 : 0;
  }
  EXPECT_EQ(left, 5);
}

}  // namespace
}  // namespace ics307
