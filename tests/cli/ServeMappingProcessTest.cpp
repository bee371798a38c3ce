// `ics307 serve` under a dial mapping, driven by Hamlib's own client
// (`rigctl -m 2`): the client speaks the dial, the chip gets the word of the
// dial's CLK2 (the interposer's log of line settings replayed into the chip
// emulator), `f` reads the dial back, and the range rigctl reads from
// \dump_state is the dial range, low end first. Each server has a settings
// folder of its own. Skipped where rigctl is not installed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FakeSerialPort.h"
#include "InProcessCli.h"
#include "LineLog.h"
#include "ScratchDir.h"
#include "ServeUnderTest.h"
#include "chip/FindDividers.h"
#include "chip/ProgrammingWord.h"
#include "link/Ics307Emulator.h"

namespace ics307 {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::uint32_t WordFor(int khz) { return WordValue(MakeProgrammingWord(FindDividers(khz))); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ServeMapped : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.ok());
    rigctl_ = FindOnPath("rigctl");
    if (!rigctl_) {
      GTEST_SKIP() << "Hamlib's rigctl is not installed (Debian: apt-get install libhamlib-utils)";
    }
  }

  // The environment of a server whose settings folder is this test's own.
  ChildProcess::Environment WithHome(ChildProcess::Environment env = {}) const {
    env.emplace_back("XDG_CONFIG_HOME", home_.path().string());
    return env;
  }

  std::filesystem::path SettingsFile() const { return home_.path() / "ics307" / "ics307.ini"; }

  void WriteSettings(const std::string& text) const {
    std::filesystem::create_directories(SettingsFile().parent_path());
    std::ofstream(SettingsFile()) << text;
  }

  std::string ReadSettings() const {
    std::ifstream in(SettingsFile());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // One run of rigctl -m 2: it connects, reads \dump_state, runs the
  // commands and closes.
  ChildProcess::Result Rigctl(const ServeUnderTest& server, std::vector<std::string> commands) {
    commands.insert(commands.begin(), {*rigctl_, "-m", "2", "-r", server.address()});
    return ChildProcess::Run(commands);
  }

  // The receive range rigctl took from the server's \dump_state, as it
  // prints its state: "LOW HIGH MODES ...".
  std::string ReceiveRange(const ServeUnderTest& server) {
    const ChildProcess::Result r = Rigctl(server, {"dump_state"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    if (lines.size() < 4) return "<" + r.out + ">";
    return lines[3].substr(0, lines[3].find(" 0x"));
  }

  ScratchDir home_;
  std::optional<std::string> rigctl_;
};

// CLK2 = dial + 9000 kHz, a superhet's oscillator above the dial, through
// the serial lines: F 7074000 programs the word of 16074 kHz, f reads
// 7074000, a dial whose CLK2 lies beyond the chip touches no line, and the
// dial is what the settings file records as the last frequency programmed.
TEST_F(ServeMapped, HighSideRigctlSetsTheDialAndTheChipGetsTheWordOfItsClk2) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  ServeUnderTest server({"--port", port.device(), "--no-start", "--offset-khz", "9000"},
                        WithHome(port.Environment()));
  ASSERT_TRUE(server.ok()) << server.startLine();

  ChildProcess::Result r = Rigctl(server, {"F", "7074000"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "") << "no error printed";
  const LineLog log = port.TakeLog();
  EXPECT_EQ(log.malformedLines(), 0);
  Ics307Emulator chip;
  log.ReplayInto(chip);
  EXPECT_TRUE(chip.faults().empty());
  EXPECT_EQ(chip.latchCount(), 1);
  ASSERT_NE(WordFor(16074), WordFor(7074));
  EXPECT_EQ(chip.latchedWord(), WordFor(16074));

  r = Rigctl(server, {"f"});
  EXPECT_EQ(r.out, "7074000\n") << r.err;
  EXPECT_EQ(ReceiveRange(server), "1.000000 21000000.000000");

  // Within the chip's 2..30 MHz, but its CLK2 would be 34 MHz.
  r = Rigctl(server, {"F", "25000000"});
  EXPECT_TRUE(Contains(r.out, "Invalid parameter")) << r.out << r.err;
  EXPECT_TRUE(port.TakeLog().events().empty()) << "no line was touched";
  EXPECT_EQ(Rigctl(server, {"f"}).out, "7074000\n");

  const ChildProcess::Result end = server.Stop();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_TRUE(Contains(end.err, "ics307 serve: mapping: CLK2 = dial + 9000 kHz, dial 0.001 to "
                                "21000 kHz\n"))
      << end.err;
  EXPECT_TRUE(Contains(end.err, "ics307 serve: dial 7074 kHz (CLK2 16074 kHz) programmed, "
                                "achieved dial 7074 kHz (CLK2 16074 kHz), word "))
      << end.err;
  const std::string settings = ReadSettings();
  EXPECT_TRUE(Contains(settings, "khz=7074\n")) << settings;
}

// A stored mapping, CLK2 = 9000 kHz - dial (the classic VFO for 80 m), with
// nothing given on the command line: rigctl reads the dial range low end
// first although CLK2 falls as the dial rises, a recorded last frequency
// outside it is passed over for the f1 preset, and sets and reads are dials.
TEST_F(ServeMapped, AStoredInvertedMappingDeclaresTheDialRangeLowEndFirst) {
  WriteSettings(
      "[mapping]\noffset_khz=-9000\nmultiplier=-1/1\n"
      "[programmed]\nkhz=14074\nfine=false\n"
      "[window]\npreset1=3573\n");
  ServeUnderTest server({"--simulate", "--no-start"}, WithHome());
  ASSERT_TRUE(server.ok()) << server.startLine();
  EXPECT_EQ(ReceiveRange(server), "1.000000 7000000.000000");
  EXPECT_EQ(Rigctl(server, {"f"}).out, "3573000\n") << "the f1 preset, a dial";

  ChildProcess::Result r = Rigctl(server, {"F", "3800000", "f"});
  EXPECT_EQ(r.out, "3800000\n") << r.err;
  r = Rigctl(server, {"F", "7000001"});
  EXPECT_TRUE(Contains(r.out, "Invalid parameter")) << r.out << r.err;
  EXPECT_EQ(Rigctl(server, {"f"}).out, "3800000\n");

  const ChildProcess::Result end = server.Stop();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_TRUE(Contains(end.err, "ics307 serve: mapping: CLK2 = 9000 kHz - dial, dial 0.001 to "
                                "7000 kHz\n"))
      << end.err;
  EXPECT_TRUE(Contains(end.err, "passed over: the last frequency recorded in ")) << end.err;
  EXPECT_TRUE(Contains(end.err, "f answers dial 3573 kHz (CLK2 5427 kHz), the f1 preset"))
      << end.err;
  EXPECT_TRUE(Contains(end.err, "ics307 serve: dial 3800 kHz (CLK2 5200 kHz) programmed, "
                                "achieved dial 3800 kHz (CLK2 5200 kHz)"))
      << end.err;
}

// 4 x (dial - 12 kHz) after a divide-by-4 counter, the multiplier given on
// the command line over a stored one: a dial of half a kHz asks for the
// nearest whole kHz of CLK2 (7074.5 kHz gives 28250 kHz exactly), and a
// dial range of GHz (a divide-by-1000 prescaler) reads whole in rigctl.
TEST_F(ServeMapped, OptionsOverrideTheStoredPartsAndDialsAboveTwoGigahertzReadWhole) {
  WriteSettings("[mapping]\noffset_khz=-12\nmultiplier=2/1\n");
  {
    ServeUnderTest server({"--simulate", "--no-start", "--multiplier", "4"}, WithHome());
    ASSERT_TRUE(server.ok()) << server.startLine();
    EXPECT_EQ(ReceiveRange(server), "512000.000000 7512000.000000");
    EXPECT_EQ(Rigctl(server, {"F", "7074500", "f"}).out, "7074500\n");
    EXPECT_TRUE(server.LogShows("dial 7074.5 kHz (CLK2 28250 kHz) programmed")) << server.log();
  }
  ServeUnderTest server({"--simulate", "--multiplier", "1/1000", "--offset-khz", "0"}, WithHome());
  ASSERT_TRUE(server.ok()) << server.startLine();
  EXPECT_EQ(ReceiveRange(server), "2000000000.000000 30000000000.000000");
  // The window's first f1, 3500 kHz, lies below the dial range: its low end instead.
  EXPECT_TRUE(server.LogShows("start: dial 2000000 kHz (CLK2 2000 kHz), f1 as the window first "
                              "shows it, held to the dial range"))
      << server.log();
  EXPECT_EQ(Rigctl(server, {"f"}).out, "2000000000\n");
  EXPECT_EQ(Rigctl(server, {"F", "10368100000", "f"}).out, "10368100000\n");
  EXPECT_TRUE(server.LogShows("dial 10368100 kHz (CLK2 10368 kHz) programmed")) << server.log();
}

// --start-khz is a dial: one below the chip's 2000 kHz is taken when its
// CLK2 lies within the chip's range, one outside the dial range is bad
// usage that names the dial and the CLK2 it would need, and nothing runs.
TEST_F(ServeMapped, TheStartFrequencyGivenIsADialWithinTheDialRange) {
  const Outcome refused =
      RunCli({"serve", "--simulate", "--offset-khz", "9000", "--start-khz", "25000"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(Contains(refused.err, "--start-khz: dial 25000 kHz lies outside the dial range "
                                    "0.001 to 21000 kHz: it would need CLK2 34000 kHz"))
      << refused.err;

  ServeUnderTest server({"--simulate", "--offset-khz", "9000", "--start-khz", "1"}, WithHome());
  ASSERT_TRUE(server.ok()) << server.startLine();
  EXPECT_TRUE(server.LogShows("start: dial 1 kHz (CLK2 9001 kHz), given with --start-khz"))
      << server.log();
  EXPECT_EQ(Rigctl(server, {"f"}).out, "1000\n");
}

}  // namespace
}  // namespace ics307
