// Set mode: every mode name Hamlib knows is taken and read back, remembered
// by the server for all of its clients; the passband 0 is this device's
// normal 3000 Hz and -1 keeps the one before; a locked mode changes nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "FakeRigTarget.h"
#include "SessionTalk.h"
#include "rigctl/RigModeState.h"
#include "rigctl/RigctlSession.h"
#include "text/QuotedText.h"

namespace ics307 {
namespace {

struct ModeRow {
  std::string input;
  std::string reply;
  friend void PrintTo(const ModeRow& row, std::ostream* os) { *os << QuotedText(row.input, 60); }
};

class SetMode : public testing::TestWithParam<ModeRow> {};

TEST_P(SetMode, IsReadBackAsSet) {
  const ModeRow& row = GetParam();
  EXPECT_EQ(Talk(row.input).reply, row.reply);
  EXPECT_EQ(Talk(row.input, true).reply, row.reply);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SetMode,
    testing::Values(
        ModeRow{"m\n", "USB\n3000\n"},  // a fresh server
        ModeRow{"M PKTUSB -1\nm\n", "RPRT 0\nPKTUSB\n3000\n"},  // WSJT-X, Mode "Data"
        ModeRow{"M USB 2400\n+m\n", "RPRT 0\nget_mode:\nMode: USB\nPassband: 2400\nRPRT 0\n"},
        ModeRow{"\\set_mode LSB 1800\n\\get_mode\n", "RPRT 0\nLSB\n1800\n"},
        ModeRow{"M CW 500\nM CWR -1\nm\n", "RPRT 0\nRPRT 0\nCWR\n500\n"},
        ModeRow{"M AM 0\nm\n", "RPRT 0\nAM\n3000\n"},
        ModeRow{"M LSB 1800\nM USB 0\nm\n", "RPRT 0\nRPRT 0\nUSB\n3000\n"},
        ModeRow{"M LSB 1800\nM USB -1\nm\n", "RPRT 0\nRPRT 0\nUSB\n1800\n"},
        // Hamlib's second names read back as its first: PKTFM is FM-D.
        ModeRow{"M PKTFM 0\nm\n", "RPRT 0\nFM-D\n3000\n"},
        ModeRow{"M CW-R 0\nm\n", "RPRT 0\nCWR\n3000\n"},
        ModeRow{"M USB-D 0\nm\n", "RPRT 0\nPKTUSB\n3000\n"},
        ModeRow{"M PKTAM 0\nm\n", "RPRT 0\nAM-D\n3000\n"},
        ModeRow{"M D-STAR 12500\nm\n", "RPRT 0\nD-STAR\n12500\n"},
        ModeRow{"M ISBLSB 0\nm\n", "RPRT 0\nISBLSB\n3000\n"},
        ModeRow{"M VFOA RTTY 300\nm VFOA\n", "RPRT 0\nRTTY\n300\n"},
        ModeRow{"M PKTLSB 2147483647\nm\n", "RPRT 0\nPKTLSB\n2147483647\n"}));

INSTANTIATE_TEST_SUITE_P(
    Refused, SetMode,
    testing::Values(ModeRow{"M FOO 0\nm\n", "RPRT -1\nUSB\n3000\n"},
                    ModeRow{"M usb 0\nm\n", "RPRT -1\nUSB\n3000\n"},  // names are case-sensitive
                    ModeRow{"M DD 0\n", "RPRT -1\n"},  // a mode bit Hamlib 4.5 has no name for
                    ModeRow{"M USB -2\nm\n", "RPRT -1\nUSB\n3000\n"},
                    ModeRow{"M USB 2400abc\n", "RPRT -1\n"},
                    ModeRow{"M USB 2147483648\n", "RPRT -1\n"},
                    ModeRow{"M USB 2.4e3\n", "RPRT -1\n"},
                    ModeRow{"M USB\n", "RPRT -1\n"},
                    ModeRow{"M\n", "RPRT -1\n"},
                    ModeRow{"M USB 2400 7\n", "RPRT -1\n"},
                    ModeRow{"M VFOB USB 2400\n", "RPRT -1\n"},
                    ModeRow{"+M FOO 0\n", "set_mode: FOO 0\nRPRT -1\n"}));

// \set_lock_mode 1: M answers RPRT 0 and changes nothing until it is undone.
INSTANTIATE_TEST_SUITE_P(
    Lock, SetMode,
    testing::Values(
        ModeRow{"\\set_lock_mode 1\n\\get_lock_mode\nM LSB 1800\nm\n",
                "RPRT 0\n1\nRPRT 0\nRPRT 0\nUSB\n3000\n"},
        ModeRow{"\\set_lock_mode 1\nM FOO 0\n\\set_lock_mode 0\nM LSB 1800\nm\n",
                "RPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\nLSB\n1800\n"},
        ModeRow{"\\set_lock_mode 2\n\\get_lock_mode\n", "RPRT -1\n0\nRPRT 0\n"},
        ModeRow{"\\set_lock_mode\n", "RPRT -1\n"},
        ModeRow{"\\get_lock_mode 1\n", "RPRT -1\n"}));

// Every name of Hamlib's list (src/misc.c) is taken; `m` answers the first
// name of its mode.
TEST(SetMode, TakesEveryNameHamlibKnows) {
  struct Name {
    const char* sent;
    const char* read;
  };
  const Name kNames[] = {
      {"AM", "AM"},           {"AM-D", "AM-D"},       {"CW", "CW"},
      {"USB", "USB"},         {"LSB", "LSB"},         {"RTTY", "RTTY"},
      {"FM", "FM"},           {"FM-D", "FM-D"},       {"WFM", "WFM"},
      {"CWR", "CWR"},         {"CW-R", "CWR"},        {"RTTYR", "RTTYR"},
      {"RTTY-R", "RTTYR"},    {"AMS", "AMS"},         {"PKTLSB", "PKTLSB"},
      {"PKTUSB", "PKTUSB"},   {"LSB-D", "PKTLSB"},    {"USB-D", "PKTUSB"},
      {"PKTFM", "FM-D"},      {"PKTFMN", "PKTFMN"},   {"ECSSUSB", "ECSSUSB"},
      {"ECSSLSB", "ECSSLSB"}, {"FAX", "FAX"},         {"SAM", "SAM"},
      {"SAL", "SAL"},         {"SAH", "SAH"},         {"DSB", "DSB"},
      {"FMN", "FMN"},         {"PKTAM", "AM-D"},      {"P25", "P25"},
      {"D-STAR", "D-STAR"},   {"DPMR", "DPMR"},       {"NXDN-VN", "NXDN-VN"},
      {"NXDN-N", "NXDN-N"},   {"DCR", "DCR"},         {"AMN", "AMN"},
      {"PSK", "PSK"},         {"PSKR", "PSKR"},       {"C4FM", "C4FM"},
      {"SPEC", "SPEC"},       {"CWN", "CWN"},         {"IQ", "IQ"},
      {"ISBUSB", "ISBUSB"},   {"ISBLSB", "ISBLSB"},
  };
  for (const Name& name : kNames) {
    EXPECT_EQ(Talk(std::string("M ") + name.sent + " 0\nm\n").reply,
              std::string("RPRT 0\n") + name.read + "\n3000\n")
        << name.sent;
  }
}

// One state per server: what one client sets, another reads; a second
// server has its own.
TEST(SetMode, IsSharedByTheClientsOfOneServer) {
  FakeRigTarget target;
  RigModeState modes;
  RigModeState otherServer;
  RigctlSession first(target, modes);
  RigctlSession second(target, modes);
  RigctlSession elsewhere(target, otherServer);
  EXPECT_EQ(first.Feed("M PKTUSB 2400\n\\set_lock_mode 1\n").reply, "RPRT 0\nRPRT 0\n");
  EXPECT_EQ(second.Feed("m\n\\get_lock_mode\nM LSB 0\nm\n").reply,
            "PKTUSB\n2400\n1\nRPRT 0\nRPRT 0\nPKTUSB\n2400\n");
  EXPECT_EQ(elsewhere.Feed("m\n\\get_lock_mode\n").reply, "USB\n3000\n0\nRPRT 0\n");
}

}  // namespace
}  // namespace ics307
