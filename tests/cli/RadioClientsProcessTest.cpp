// What radio programs really send to `ics307 serve`, replayed over a socket
// byte for byte and each reply read the way that program's own code reads
// it (their public source; file names below). The chip is the built-in
// emulator, or a pseudo-terminal with the interposer's slow modem lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FakeSerialPort.h"
#include "LatchedWords.h"
#include "LineLog.h"
#include "LoopbackClient.h"
#include "ServeUnderTest.h"
#include "chip/ProgrammingWord.h"
#include "link/Ics307Emulator.h"
#include "chip/FindDividers.h"

namespace ics307 {
namespace {

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// Debian 12's CQRLOG 2.5.2 (src/uRigControl.pas, OnReceivedRcvdFreqMode):
// a message is trimmed and taken line by line. A number above 20000 is the
// frequency, any other the passband; a line that starts with a capital
// other than V and is not MEM is the mode, unless it holds RPRT; one that
// starts with V names the VFO. Every RPRT line, RPRT 0 too, is a bad
// answer, and a mode line clears their count; at the fourth in a row the
// frequency becomes 0, the mode SSB and the passband 2700.
class Cqrlog252Reader {
 public:
  explicit Cqrlog252Reader(LoopbackClient& rig) : rig_(rig) {}

  double frequency = 0;
  std::string mode;     // USB and LSB read as SSB, CWR as CW
  std::string rawMode;  // as the server named it
  int passband = 0;
  bool vfoB = false;
  int badAnswers = 0;

  // The replies to one line it sent: `lines` of them, or fewer when an
  // RPRT line came first.
  void ReadReplies(int lines) {
    for (int i = 0; i < lines && !rig_.closedByPeer(); ++i) {
      const std::string line = WithoutLineEnd(rig_.ReadLine());
      Take(line);
      if (line.find("RPRT") != std::string::npos) return;
    }
  }

 private:
  void Take(const std::string& line) {
    if (line.empty()) return;
    char* end = nullptr;
    const double number = std::strtod(line.c_str(), &end);
    if (end == line.c_str() + line.size()) {
      if (number > 20000) {
        frequency = number;
      } else {
        passband = static_cast<int>(number);
      }
      return;
    }
    if (line[0] >= 'A' && line[0] <= 'Z' && line[0] != 'V' && line != "MEM") {
      if (line.find("RPRT") == std::string::npos) {
        badAnswers = 0;
        rawMode = line;
        mode = line == "USB" || line == "LSB" ? "SSB" : line == "CWR" ? "CW" : line;
      } else if (badAnswers > 2) {
        frequency = 0;
        vfoB = false;
        mode = rawMode = "SSB";
        passband = 2700;
      } else {
        ++badAnswers;
      }
    }
    if (line[0] == 'V') vfoB = line.find("VFOB") != std::string::npos;
  }

  LoopbackClient& rig_;
};

// CQRLOG 2.5.2 sends no handshake. Every 500 ms it sends what the user
// asked for since, a command a line ("F 14074000", "M CW 500", "V VFOA"),
// or else polls with the one line "fmv": four lines back.
TEST(RadioClients, Cqrlog252PollsFmvAndSets) {
  ServeUnderTest server;
  ASSERT_TRUE(server.ok()) << server.startLine();
  LoopbackClient other(server.port());
  other.Send("f\n");
  const double start = std::strtod(other.ReadLine().c_str(), nullptr);
  ASSERT_GT(start, 20000.0);

  LoopbackClient rig(server.port());
  Cqrlog252Reader cqrlog(rig);
  // More polls than the three bad answers it lets pass.
  for (int poll = 0; poll < 5; ++poll) {
    SCOPED_TRACE(poll);
    rig.Send("fmv\n");
    cqrlog.ReadReplies(4);
    EXPECT_EQ(cqrlog.frequency, start) << "CQRLOG shows 0 while fmv is refused";
    EXPECT_EQ(cqrlog.rawMode, "USB");
    EXPECT_EQ(cqrlog.mode, "SSB");
    EXPECT_EQ(cqrlog.passband, 3000);
    EXPECT_FALSE(cqrlog.vfoB);
    EXPECT_EQ(cqrlog.badAnswers, 0);
  }

  // A spot clicked in the cluster: the frequency and the mode, in one tick.
  rig.Send("F 14074000\n");
  cqrlog.ReadReplies(1);
  rig.Send("M CW 500\n");
  cqrlog.ReadReplies(1);
  EXPECT_EQ(cqrlog.badAnswers, 2) << "RPRT 0 counts as a bad answer, too";
  rig.Send("fmv\n");
  cqrlog.ReadReplies(4);
  EXPECT_EQ(cqrlog.frequency, 14074000.0);
  EXPECT_EQ(cqrlog.mode, "CW");
  EXPECT_EQ(cqrlog.passband, 500);
  EXPECT_EQ(cqrlog.badAnswers, 0);

  rig.Send("V VFOA\n");
  cqrlog.ReadReplies(1);
  rig.Send("fmv\n");
  cqrlog.ReadReplies(4);
  EXPECT_EQ(cqrlog.frequency, 14074000.0);
  EXPECT_FALSE(cqrlog.vfoB);
}

// CQRLOG's current source (newer than 2.5.2; src/uRigControl.pas,
// OnReceivedRigctldConnect): a message is trimmed, upper-cased, its tabs
// made blanks, then taken line by line, each split at single blanks into
// b[0], b[1], ...
class CqrlogReader {
 public:
  explicit CqrlogReader(LoopbackClient& rig) : rig_(rig) {}

  // The next line's words.
  std::vector<std::string> Next() {
    std::string line = WithoutLineEnd(rig_.ReadLine());
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) {
      return c == '\t' ? ' ' : static_cast<char>(std::toupper(c));
    });
    return SplitAt(line, ' ');
  }

  // The poll `+f +m +v`: three answers, each ending in its RPRT line.
  struct Poll {
    std::string frequency;
    std::string mode;
    std::string vfo;
    std::vector<std::string> reports;
  };
  Poll ReadPoll() {
    Poll poll;
    while (poll.reports.size() < 3 && !rig_.closedByPeer()) {
      const std::vector<std::string> b = Next();
      if (b[0] == "FREQUENCY:" && b.size() > 1) poll.frequency = b[1];
      if (b[0] == "MODE:" && b.size() > 1) poll.mode = b[1];
      if (b[0] == "VFO:" && b.size() > 1) poll.vfo = b[1];
      if (b[0] == "RPRT" && b.size() > 1) poll.reports.push_back(b[1]);
    }
    return poll;
  }

 private:
  LoopbackClient& rig_;
};

// CQRLOG's current source connects with +\chk_vfo, reads +\dump_caps up to
// "Can send Voice:", then polls with one line of three commands every
// fRigPoll and sets with +\set_freq and +\set_mode.
TEST(RadioClients, CqrlogCurrentSourceConnectsPollsAndSets) {
  ServeUnderTest server;
  ASSERT_TRUE(server.ok()) << server.startLine();
  LoopbackClient rig(server.port());
  CqrlogReader cqrlog(rig);

  rig.Send("+\\chk_vfo\n");
  const std::vector<std::string> chk = cqrlog.Next();
  ASSERT_EQ(chk, (std::vector<std::string>{"CHKVFO:", "0"})) << "Hamlib 4.3 and newer answer";

  rig.Send("+\\dump_caps\n");
  std::map<std::string, std::vector<std::string>> caps;
  for (std::vector<std::string> b = cqrlog.Next(); !rig.closedByPeer(); b = cqrlog.Next()) {
    std::string joined;
    for (const std::string& word : b) joined += word + " ";
    for (const char* key : {"CAN SET POWER STAT:", "CAN GET VFO:", "CAN SEND MORSE:"}) {
      if (joined.find(key) != std::string::npos) caps[key] = b;
    }
    if (joined.find("CAN SEND VOICE:") != std::string::npos) {
      caps["CAN SEND VOICE:"] = b;
      break;  // CQRLOG stops reading the listing here
    }
  }
  ASSERT_EQ(caps.size(), 4u) << "CQRLOG waits for \"Can send Voice:\" before it polls";
  EXPECT_EQ(caps["CAN GET VFO:"].at(3), "Y");
  EXPECT_EQ(caps["CAN SET POWER STAT:"].at(4), "N") << "so it sends no +\\set_powerstat 1";
  EXPECT_EQ(caps["CAN SEND MORSE:"].at(3), "N");
  EXPECT_EQ(caps["CAN SEND VOICE:"].at(3), "N");
  // The rest of the listing, up to its status.
  for (std::vector<std::string> b = cqrlog.Next(); b[0] != "RPRT"; b = cqrlog.Next()) {
    ASSERT_FALSE(rig.closedByPeer());
  }

  rig.Send("+\\set_freq 7074000\n");
  EXPECT_EQ(cqrlog.Next(), (std::vector<std::string>{"SET_FREQ:", "7074000"}));
  EXPECT_EQ(cqrlog.Next(), (std::vector<std::string>{"RPRT", "0"}));
  rig.Send("+\\set_mode USB 2400\n");
  EXPECT_EQ(cqrlog.Next(), (std::vector<std::string>{"SET_MODE:", "USB", "2400"}));
  EXPECT_EQ(cqrlog.Next(), (std::vector<std::string>{"RPRT", "0"}));

  rig.Send("+f +m +v\n");
  const CqrlogReader::Poll poll = cqrlog.ReadPoll();
  EXPECT_EQ(poll.frequency, "7074000");
  EXPECT_EQ(poll.mode, "USB");
  EXPECT_EQ(poll.vfo, "VFOA");
  EXPECT_EQ(poll.reports, (std::vector<std::string>{"0", "0", "0"}));

  rig.Send("+\\set_vfo VFOA\n");
  EXPECT_EQ(cqrlog.Next(), (std::vector<std::string>{"SET_VFO:", "VFOA"}));
  EXPECT_EQ(cqrlog.Next(), (std::vector<std::string>{"RPRT", "0"}));
}

// gpredict (src/gtk-rig-ctrl.c): a set succeeds when the reply starts with
// "RPRT 0", a read when it does not start with "RPRT", and the value is
// g_ascii_strtod of the first line. It writes the frequency "%10.0f"; with
// the VFO option it names the VFO first.
TEST(RadioClients, GpredictSetsAndReadsWithTheVfoOption) {
  ServeUnderTest server;
  ASSERT_TRUE(server.ok()) << server.startLine();
  LoopbackClient rig(server.port());
  const auto set = [&](const std::string& command) {
    rig.Send(command);
    return rig.ReadLine().starts_with("RPRT 0");
  };
  const auto read = [&](const std::string& command) {
    rig.Send(command);
    const std::string line = rig.ReadLine();
    EXPECT_FALSE(line.starts_with("RPRT")) << command << line;
    return std::strtod(line.c_str(), nullptr);
  };
  char command[64];

  ASSERT_TRUE(set("\\set_vfo_opt 1\n"));
  std::snprintf(command, sizeof command, "F %s %10.0f\n", "currVFO", 7074000.0);
  ASSERT_EQ(std::string(command), "F currVFO    7074000\n");
  EXPECT_TRUE(set(command));
  EXPECT_EQ(read("f currVFO\n"), 7074000.0);

  // Another client of the same server sets without the option.
  LoopbackClient other(server.port());
  std::snprintf(command, sizeof command, "F %10.0f\n", 145890000.0 / 10);
  other.Send(command);
  EXPECT_EQ(other.ReadLine(), "RPRT 0\n");
  EXPECT_EQ(read("f currVFO\n"), 14589000.0);
  EXPECT_TRUE(set("\\set_vfo_opt 0\n"));
  EXPECT_EQ(read("f\n"), 14589000.0);
}

// WSJT-X with Mode "Data" through a Hamlib 4.6 client: every mode change
// first reads \get_lock_mode, a value line and then one more line, then
// sets PKTUSB keeping the passband and reads the mode back.
TEST(RadioClients, WsjtxDataModeThroughAHamlib46Client) {
  ServeUnderTest server;
  ASSERT_TRUE(server.ok()) << server.startLine();
  LoopbackClient rig(server.port());
  for (const char* hertz : {"14074000", "7074000"}) {
    SCOPED_TRACE(hertz);
    rig.Send(std::string("F ") + hertz + "\n");
    EXPECT_EQ(rig.ReadLine(), "RPRT 0\n");
    for (int twice = 0; twice < 2; ++twice) {
      rig.Send("\\get_lock_mode\n");
      ASSERT_EQ(rig.ReadLine(), "0\n") << "the value line";
      ASSERT_EQ(rig.ReadLine(), "RPRT 0\n") << "the one more line Hamlib 4.6 reads";
      rig.Send("M PKTUSB -1\n");
      EXPECT_EQ(rig.ReadLine(), "RPRT 0\n");
      rig.Send("m\n");
      EXPECT_EQ(rig.ReadLine(), "PKTUSB\n");
      EXPECT_EQ(rig.ReadLine(), "3000\n");
    }
    rig.Send("f\n");
    EXPECT_EQ(rig.ReadLine(), std::string(hertz) + "\n");
  }
}

// SDR++ (core/src/utils/proto/rigctl.cpp): sets with "F %lf", wants one
// line of exactly "RPRT" and a number; reads f as one word.
TEST(RadioClients, SdrPlusPlusSetsAndReads) {
  ServeUnderTest server;
  ASSERT_TRUE(server.ok()) << server.startLine();
  LoopbackClient rig(server.port());
  char command[64];
  std::snprintf(command, sizeof command, "%s %lf\n", "F", 7074000.0);
  rig.Send(command);
  EXPECT_EQ(SplitAt(WithoutLineEnd(rig.ReadLine()), ' '), (std::vector<std::string>{"RPRT", "0"}));
  rig.Send("f\n");
  const std::vector<std::string> words = SplitAt(WithoutLineEnd(rig.ReadLine()), ' ');
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(std::stod(words[0]), 7074000.0);
}

// A raw client of \get_vfo_info waits for all five lines.
TEST(RadioClients, VfoInfoAnswersFiveLines) {
  ServeUnderTest server;
  ASSERT_TRUE(server.ok()) << server.startLine();
  LoopbackClient rig(server.port());
  rig.Send("F 7074000\nM USB 2400\n");
  EXPECT_EQ(rig.Read(14), "RPRT 0\nRPRT 0\n");
  rig.Send("\\get_vfo_info VFOA\n");
  ASSERT_EQ(rig.ReadLine(), "7074000\n");
  EXPECT_EQ(rig.ReadLine(), "USB\n");
  EXPECT_EQ(rig.ReadLine(), "2400\n");
  EXPECT_EQ(rig.ReadLine(), "0\n");
  EXPECT_EQ(rig.ReadLine(), "0\n");
  rig.Send("+\\get_vfo_info VFOA\n");
  EXPECT_EQ(rig.ReadLine(), "get_vfo_info: VFOA\n");
  EXPECT_EQ(rig.ReadLine(), "Freq: 7074000\n");
}

// fldigi's defaults on a USB adapter (Hamlib's netrigctl, timeout 10 ms,
// retry 2): a set is not answered within 10 ms, so the client sends it again,
// twice, and then the next frequency, before it reads. Through lines slowed
// to 1 ms per change (a transfer of about 66 ms) the sets of this one client
// coalesce as a burst from many clients would: the one waiting is replaced
// by the newer, every set is answered RPRT 0 in order, the chip latches
// whole words in the order asked and ends on the last.
TEST(RadioClients, FldigiRetriesOnASlowAdapterEndOnTheLastSet) {
  FakeSerialPort port;
  ASSERT_TRUE(port.ok());
  // No start transfer: a first set equal to the start frequency would be
  // answered at once as unchanged while that transfer still runs.
  ServeUnderTest server({"--port", port.device(), "--no-start"}, port.Environment(0, 1000));
  ASSERT_TRUE(server.ok()) << server.startLine();
  LoopbackClient rig(server.port());
  // Answered once its own transfer has ended.
  rig.Send("F 3500000\n");
  ASSERT_EQ(rig.ReadLine(), "RPRT 0\n");
  port.TakeLog();

  rig.Send("F 7074000\nF 7074000\nF 7074000\nF 7075000\n");
  EXPECT_EQ(rig.Read(28), "RPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\n");
  rig.Send("f\n");
  EXPECT_EQ(rig.ReadLine(), "7075000\n");

  const LineLog log = port.TakeLog();
  EXPECT_EQ(log.malformedLines(), 0);
  Ics307Emulator chip;
  const std::vector<std::uint32_t> latched = log.ReplayLatches(chip);
  ASSERT_FALSE(latched.empty());
  EXPECT_LE(latched.size(), 2u) << "a set still waiting is replaced, not sent";
  EXPECT_EQ(latched.back(), WordFor(7075));
  EXPECT_TRUE(InRequestOrder(latched, {7074, 7074, 7074, 7075}));
  EXPECT_TRUE(chip.faults().empty());
}

}  // namespace
}  // namespace ics307
