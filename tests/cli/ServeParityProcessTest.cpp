// The bytes `ics307 serve` answers, side by side with Debian's rigctld -m 1
// (Hamlib's dummy rig, Hamlib 4.5.4) as the reference: both are brought to
// the same state, then every line of a table goes to both and the replies
// must be the same, byte for byte, except on the few lines where this
// device differs on purpose; those name what differs and why. Skipped where
// rigctld is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "LoopbackClient.h"
#include "ScratchDir.h"
#include "ServeUnderTest.h"
#include "text/QuotedText.h"

namespace ics307 {
namespace {

// Sent after every line to mark the end of its reply on both servers: the
// comma form of \get_powerstat, which no table line uses. With
// \set_vfo_opt 1 its header names currVFO.
constexpr std::string_view kMarker = ",\\get_powerstat\n";
constexpr std::string_view kMarkerReplies[] = {
    "get_powerstat:,Power Status: 1\nRPRT 0\n",
    "get_powerstat: currVFO,Power Status: 1\nRPRT 0\n",
};

// One client of one server, asking a line at a time.
class Asker {
 public:
  // rigctld now and then resets a connection it has just accepted; a
  // connection counts once it has answered the marker.
  explicit Asker(std::uint16_t port) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      client_ = std::make_unique<LoopbackClient>(port);
      if (client_->connected() && Ask("").has_value()) return;
      const bool reset = client_->closedByPeer();
      client_.reset();
      if (!reset) return;  // it answers, but not as the marker asks
    }
  }

  bool ok() const { return client_ != nullptr; }

  // The reply to `line` (sent with its line feed), or nothing when the
  // connection closed first.
  std::optional<std::string> Ask(const std::string& line) {
    client_->Send(line + "\n" + std::string(kMarker));
    std::string got;
    std::size_t markerSize = 0;
    client_->SpinUntil([&] {
      got += client_->TakeReceived();
      for (std::string_view marker : kMarkerReplies) {
        if (got.ends_with(marker)) markerSize = marker.size();
      }
      return markerSize > 0 || client_->closedByPeer();
    });
    if (markerSize == 0) return std::nullopt;
    return got.substr(0, got.size() - markerSize);
  }

  // For the last line: what came before the server closed.
  std::string AskLast(const std::string& line) {
    client_->Send(line + "\n");
    return client_->ReadUntilClosed();
  }

 private:
  std::unique_ptr<LoopbackClient> client_;
};

struct ParityRow {
  std::string line;
  // Empty: the same bytes as rigctld. Else what this server answers, and
  // rigctld answers otherwise.
  std::string ours = {};
  const char* why = "";
};

// Brings both servers to the same state: 7074 kHz, USB 3000 Hz. A fresh
// rigctld names its VFO VFOA until a client chooses one with V.
const std::vector<ParityRow> kSameState = {
    {"F 7074000"}, {"M USB 3000"}, {"\\set_lock_mode 0"}, {"f"}, {"m"},
};

const std::vector<ParityRow> kRows = {
    // Reads, in every form.
    {"v"}, {"+v"}, {"\\get_vfo"}, {"+f +m +v"},
    {"f"}, {"\\get_freq"}, {"+f"}, {"+\\get_freq"}, {";f"}, {"|f"}, {",f"},
    {"m"}, {"\\get_mode"}, {"+m"}, {";m"},
    {"s"}, {"+s"}, {",s"}, {"\\get_split_vfo"},
    {"\\chk_vfo"}, {"+\\chk_vfo"}, {";\\chk_vfo"},
    {"\\get_powerstat"}, {"+\\get_powerstat"}, {"|\\get_powerstat"},
    {"\\get_lock_mode"}, {"+\\get_lock_mode"}, {";\\get_lock_mode"},
    {"\\get_vfo_info VFOA"}, {"+\\get_vfo_info VFOA"}, {";\\get_vfo_info VFOA"},
    // Several commands on a line, as CQRLOG's current source polls.
    {"+f m"}, {"f ;m"},
    // Runs of letters, as Debian's CQRLOG 2.5.2 polls: each letter a command
    // in the form its own prefix asks for.
    {"fmv"}, {"fm"}, {"+fmv"}, {";fmv"}, {"f;m"}, {"f+m"}, {"f|m"}, {"f,m"}, {"+f+m+v"},
    {"fv"}, {"mf"}, {"sf"}, {"vs"}, {"fm v"}, {"f fm"}, {"f\tm"},
    {"F 14074000 fm"}, {"fF 7074000"}, {"M FM 0 fm"}, {"M USB 3000"},
    {"fmvt", "7074000\nUSB\n3000\nVFOA\n0\n", "no transmit: t is 0, the dummy's RPRT -11"},
    // Sets as programs write them: gpredict "%10.0f" and a Doppler step,
    // WSJT-X's probe of the dial's resolution ("%f"), tlf's mode change
    // that keeps the passband.
    {"F   15890035"}, {"f"}, {"F   15890135"}, {"f"},
    {"F 10136055.000000"}, {"f"}, {"F 10136000.000000"}, {"f"},
    {"M CW -1"}, {"m"}, {"M USB 3000"},
    // Sets.
    {"F 14074000"}, {"f"}, {"+F 7074000"}, {"+f"}, {";F 3500000"}, {"f"},
    {"\\set_freq 7074000"}, {"+\\set_freq 10136000"}, {"f"}, {"+F abc"}, {"f"},
    {"V VFOA"}, {"+V VFOA"},
    // Modes: WSJT-X's Data mode, Hamlib's second names, the lock.
    {"M PKTUSB -1"}, {"m"}, {"+M USB 2400"}, {"+m"}, {"M PKTFM -1"}, {"m"},
    {"M CW-R -1"}, {"+m"}, {";M USB 3000"}, {"m"},
    {"\\set_lock_mode 1"}, {"\\get_lock_mode"}, {"M LSB 1800"}, {"m"},
    {"+\\set_lock_mode 0"}, {"\\get_lock_mode"}, {"M LSB 1800"}, {"m"}, {"M USB 3000"},
    // Blank lines get no reply.
    {""}, {"  \t"},
    // Where this device differs on purpose; each followed by what brings
    // both back to the same state.
    {"F 1000000", "RPRT -1\n", "range: the chip makes 2..30 MHz"},
    {"+F 40000000", "set_freq: 40000000\nRPRT -1\n", "range"},
    {"F 7074000"}, {"f"},
    {"V VFOB", "RPRT -1\n", "one VFO"},
    {"+V VFOB", "set_vfo: VFOB\nRPRT -1\n", "one VFO"},
    {"V VFOA"},
    {"v", "VFOA\n", "one VFO, always VFOA; the dummy calls it Main once a client chose VFO A"},
    {"t", "0\n", "no transmit: never keyed; the dummy answers RPRT -11 until a PTT was set"},
    {"T 1", "RPRT -4\n", "no transmit"},
    {"T 0", "RPRT -4\n", "no transmit"},
    {"M FOO 0", "RPRT -1\n", "unknown mode: refused here, taken by the dummy"},
    {"M USB 3000"}, {"m"},
    {"M USB 2400"}, {"M USB 0"},
    {"m", "USB\n3000\n", "passband 0: this device's normal 3000 Hz; the dummy keeps the one before"},
    {"M USB 3000"},
    {"\\foo", "RPRT -4\n", "unknown command: RPRT -4 here; rigctld answers nothing"},
    // Runs that are no run here, and a set inside a run: nothing is programmed.
    {"Ff 7074000", "RPRT -1\nRPRT -1\n",
     "a set inside a run has no argument; rigctld takes the f for the blank and sets"},
    {"fxm", "RPRT -4\n", "a letter not known here makes one unknown word; rigctld answers each"},
    {"F7074000", "RPRT -4\n", "no run: rigctld takes the 7 for the blank and sets 74000 Hz"},
    {"F 7074000"}, {"f"},
};

// \set_vfo_opt 1 on one connection: every command that acts on a VFO names
// it first.
const std::vector<ParityRow> kVfoOptionRows = {
    {"\\set_vfo_opt 1", "RPRT 0\n", "the dummy answers RPRT -11, though it switches"},
    {"\\chk_vfo"}, {"+\\chk_vfo"},
    {"f currVFO"}, {"+f currVFO"}, {"F currVFO 7074000"}, {"+F VFOA 14074000"},
    {"+m Main"}, {"s currVFO"}, {"+M currVFO PKTUSB -1"}, {"m VFOA"},
    {"+\\get_lock_mode"}, {"+\\get_vfo_info VFOA"}, {"+V VFOA"}, {"M VFOA USB 3000"},
    {"fmv", "RPRT -1\nRPRT -1\nVFOA\n",
     "inside a run a command names no VFO; rigctld takes the next letters for it"},
    {"\\set_vfo_opt 0", "RPRT 0\n", "RPRT -11 from the dummy"},
    {"\\chk_vfo"}, {"f"}, {"fm"},
};

// The two servers of one comparison, both started afresh.
struct ServerPair {
  explicit ServerPair(const std::filesystem::path& scratch)
      : reference(1, (scratch / "no-port").string()) {}
  HamlibDaemon reference;
  ServeUnderTest ours;
};

// A client on each server of a pair. A reference that does not answer its
// first line has stalled (the comparison starts over); this server not
// answering is a failure.
struct ClientPair {
  explicit ClientPair(ServerPair& servers)
      : reference(servers.reference.port()), ours(servers.ours.port()) {
    if (reference.ok()) {
      EXPECT_TRUE(ours.ok()) << "ics307 serve did not answer its first line";
    }
  }
  bool ready() const { return reference.ok() && ours.ok(); }
  // What a comparison that cannot begin returns: false when rigctld stalled.
  bool NotReady() const { return reference.ok(); }
  Asker reference;
  Asker ours;
};

class ServeParity : public testing::Test {
 protected:
  void SetUp() override {
    if (!FindOnPath("rigctld")) {
      GTEST_SKIP() << "Hamlib's rigctld is not installed (Debian: apt-get install libhamlib-utils)";
    }
    ASSERT_TRUE(scratch_.ok());
  }

  // Runs `compare` on a fresh pair of servers; `compare` returns false when
  // rigctld stopped answering. Hamlib 4.5.4's rigctld -m 1 now and then
  // does that to a connection (seen once in a CI run: no reply to the first
  // "F 7074000" within 20 s, then the connection closed). That is the
  // reference failing, not this server, whose faults count wherever they
  // come: the comparison starts over with both servers fresh, at most three
  // times, and rigctld's log is shown.
  void WithFreshServers(const std::function<bool(ServerPair&)>& compare) {
    for (int attempt = 1; attempt <= 3; ++attempt) {
      ServerPair servers(scratch_.path());
      ASSERT_TRUE(servers.reference.ok()) << "rigctld -m 1 did not start";
      ASSERT_TRUE(servers.ours.ok()) << servers.ours.startLine();
      differences_.clear();
      if (compare(servers)) {
        for (const std::string& difference : differences_) ADD_FAILURE() << difference;
        return;
      }
      std::cerr << "rigctld -m 1 stopped answering (attempt " << attempt
                << "); starting both servers afresh. What differed before:\n";
      for (const std::string& difference : differences_) std::cerr << "  " << difference << "\n";
      std::cerr << "Its log:\n" << servers.reference.log() << "\n";
    }
    FAIL() << "rigctld -m 1 stopped answering three times in a row";
  }

  // Sends every row to both, in order, and checks each reply; false when
  // rigctld gave no reply. A reference about to stall may answer wrongly
  // first (seen under load: "ChkVFO: 0" after \set_vfo_opt 1, then no reply
  // for 20 s): differences wait in `differences_` until the attempt ends,
  // and count only when rigctld answered to the end (Report). This server
  // not answering counts at once.
  static bool Compare(Asker& reference, Asker& ours, const std::vector<ParityRow>& rows) {
    for (const ParityRow& row : rows) {
      const std::optional<std::string> theirs = reference.Ask(row.line);
      const std::optional<std::string> mine = ours.Ask(row.line);
      if (!theirs.has_value()) return false;
      if (!mine.has_value()) {
        ADD_FAILURE() << QuotedText(row.line, 60) << ": ics307 serve closed the connection or did not answer";
        return true;
      }
      const std::string line = QuotedText(row.line, 60);
      if (row.ours.empty()) {
        if (*mine != *theirs) {
          differences_.push_back(line + ": ours " + QuotedText(*mine, 200) + ", rigctld's " +
                                 QuotedText(*theirs, 200));
        }
      } else {
        if (*mine != row.ours) {
          differences_.push_back(line + ": ours " + QuotedText(*mine, 200) + ", expected " +
                                 QuotedText(row.ours, 200) + " (" + row.why + ")");
        }
        if (*theirs == row.ours) {
          differences_.push_back(line + ": rigctld now answers the same: " + row.why);
        }
      }
    }
    return true;
  }

  static inline std::vector<std::string> differences_;

  ScratchDir scratch_;
};

TEST_F(ServeParity, AnswersEveryLineAsRigctldDoes) {
  WithFreshServers([](ServerPair& servers) {
    ClientPair clients(servers);
    if (!clients.ready()) return clients.NotReady();
    Asker& reference = clients.reference;
    Asker& ours = clients.ours;
    if (!Compare(reference, ours, kSameState) || !Compare(reference, ours, kRows) ||
        !Compare(reference, ours, kSameState)) {
      return false;
    }
    // The last line: both answer it and close.
    EXPECT_EQ(ours.AskLast("q"), reference.AskLast("q"));
    return true;
  });
}

// The option is one connection's: another one still has it off.
TEST_F(ServeParity, TheVfoOptionAnswersAsRigctldDoes) {
  WithFreshServers([](ServerPair& servers) {
    ClientPair clients(servers);
    if (!clients.ready()) return clients.NotReady();
    Asker& reference = clients.reference;
    Asker& ours = clients.ours;
    if (!Compare(reference, ours, kSameState) ||
        !Compare(reference, ours, {{"\\set_vfo_opt 1", "RPRT 0\n", "RPRT -11 from the dummy"}})) {
      return false;
    }
    ClientPair others(servers);
    if (!others.ready()) return others.NotReady();
    return Compare(others.reference, others.ours, {{"\\chk_vfo"}, {"f"}, {"+\\get_lock_mode"}}) &&
           Compare(reference, ours, kVfoOptionRows);
  });
}

std::vector<std::string> Labels(const std::string& dump) {
  std::vector<std::string> labels;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) {
    // "RX ranges #1 for Dummy#1:" names the rig's own range list.
    const std::size_t end = std::min(line.find(':'), line.find(" for "));
    if (line.empty() || line[0] == '\t' || end == std::string::npos) continue;
    labels.push_back(line.substr(0, end));
  }
  return labels;
}

// q inside a run: the commands before it are answered, then both close.
TEST_F(ServeParity, ARunWithQuitAnswersAndClosesAsRigctldDoes) {
  WithFreshServers([](ServerPair& servers) {
    ClientPair clients(servers);
    if (!clients.ready()) return clients.NotReady();
    if (!Compare(clients.reference, clients.ours, kSameState)) return false;
    EXPECT_EQ(clients.ours.AskLast("fmqv"), clients.reference.AskLast("fmqv"));
    return true;
  });
}

// \dump_caps holds this device's values, in rigctld's layout: its labels
// are rigctld's, in rigctld's order, and the reply starts and ends alike.
TEST_F(ServeParity, DumpCapsHasRigctldsLayout) {
  WithFreshServers([](ServerPair& servers) {
    ClientPair clients(servers);
    if (!clients.ready()) return clients.NotReady();
    Asker& reference = clients.reference;
    Asker& ours = clients.ours;
    for (const char* form : {"\\dump_caps", "+\\dump_caps"}) {
      SCOPED_TRACE(form);
      const std::optional<std::string> theirs = reference.Ask(form);
      const std::optional<std::string> mine = ours.Ask(form);
      if (!theirs) return false;
      EXPECT_TRUE(mine.has_value()) << "ics307 serve closed the connection or did not answer";
      if (!mine) return true;
      const std::string start = form[0] == '+' ? "dump_caps:\nCaps dump for model: "
                                               : "Caps dump for model: ";
      EXPECT_TRUE(theirs->starts_with(start) && mine->starts_with(start)) << *mine;
      EXPECT_TRUE(theirs->ends_with("\nRPRT 0\n") && mine->ends_with("\nRPRT 0\n"));
      const std::vector<std::string> their = Labels(*theirs);
      const std::vector<std::string> mineLabels = Labels(*mine);
      EXPECT_GT(mineLabels.size(), 100u);
      std::size_t at = 0;
      for (const std::string& label : mineLabels) {
        while (at < their.size() && their[at] != label) ++at;
        EXPECT_LT(at, their.size()) << label << " is not where rigctld has it";
        if (at == their.size()) break;
        ++at;
      }
    }
    return true;
  });
}

}  // namespace
}  // namespace ics307
