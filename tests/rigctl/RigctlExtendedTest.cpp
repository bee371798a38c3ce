// Hamlib's extended response protocol and several commands on one line,
// apart or as a run of letters, as loggers such as CQRLOG speak it: the bytes are those Debian's rigctld -m 1
// (Hamlib 4.5.4) answers in the same state, where this device has the same
// answer (the chip on 7074 kHz, USB with a 3000 Hz passband).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "SessionTalk.h"
#include "rigctl/DumpState.h"
#include "text/QuotedText.h"

namespace ics307 {
namespace {

struct ExtendedRow {
  std::string input;  // after "F 7074000\n", whose "RPRT 0\n" is left out
  std::string reply;
  friend void PrintTo(const ExtendedRow& row, std::ostream* os) {
    *os << QuotedText(row.input, 60);
  }
};

class ExtendedReplies : public testing::TestWithParam<ExtendedRow> {};

TEST_P(ExtendedReplies, AreLaidOutAsRigctldLaysThemOut) {
  const ExtendedRow& row = GetParam();
  for (bool bytewise : {false, true}) {
    const Conversation c = Talk("F 7074000\n" + row.input, bytewise);
    EXPECT_EQ(c.reply, "RPRT 0\n" + row.reply) << (bytewise ? "byte by byte" : "whole");
    EXPECT_FALSE(c.close);
  }
}

INSTANTIATE_TEST_SUITE_P(
    OneCommand, ExtendedReplies,
    testing::Values(
        ExtendedRow{"+f\n", "get_freq:\nFrequency: 7074000\nRPRT 0\n"},
        ExtendedRow{"+\\get_freq\n", "get_freq:\nFrequency: 7074000\nRPRT 0\n"},
        ExtendedRow{";f\n", "get_freq:;Frequency: 7074000;RPRT 0\n"},
        ExtendedRow{"|f\n", "get_freq:|Frequency: 7074000|RPRT 0\n"},
        ExtendedRow{",f\n", "get_freq:,Frequency: 7074000,RPRT 0\n"},
        ExtendedRow{"+m\n", "get_mode:\nMode: USB\nPassband: 3000\nRPRT 0\n"},
        ExtendedRow{";m\n", "get_mode:;Mode: USB;Passband: 3000;RPRT 0\n"},
        ExtendedRow{"+v\n", "get_vfo:\nVFO: VFOA\nRPRT 0\n"},
        ExtendedRow{"+s\n", "get_split_vfo:\nSplit: 0\nTX VFO: VFOA\nRPRT 0\n"},
        ExtendedRow{",s\n", "get_split_vfo:,Split: 0,TX VFO: VFOA,RPRT 0\n"},
        ExtendedRow{"+t\n", "get_ptt:\nPTT: 0\nRPRT 0\n"},
        ExtendedRow{"+\\get_powerstat\n", "get_powerstat:\nPower Status: 1\nRPRT 0\n"},
        // Power Status and Locked end in a line feed whatever the separator.
        ExtendedRow{"|\\get_powerstat\n", "get_powerstat:|Power Status: 1\nRPRT 0\n"},
        ExtendedRow{"+\\chk_vfo\n", "ChkVFO: 0\n"},  // no header, no status
        ExtendedRow{";\\chk_vfo\n", "ChkVFO: 0\n\n"},
        ExtendedRow{"\\get_lock_mode\n", "0\nRPRT 0\n"},
        ExtendedRow{"+\\get_lock_mode\n", "get_lock_mode:\nLocked: 0\nRPRT 0\n"},
        ExtendedRow{";\\get_lock_mode\n", "get_lock_mode:;Locked: 0\nRPRT 0\n"},
        ExtendedRow{"\\set_lock_mode 0\n", "RPRT 0\n"},
        ExtendedRow{"+\\set_lock_mode 0\n", "set_lock_mode: 0\nRPRT 0\n"},
        ExtendedRow{"+F 14074000\n", "set_freq: 14074000\nRPRT 0\n"},
        ExtendedRow{"+\\set_freq 14074000\n", "set_freq: 14074000\nRPRT 0\n"},
        ExtendedRow{";F 14074000\n", "set_freq: 14074000;RPRT 0\n"},
        ExtendedRow{"+F abc\n", "set_freq: abc\nRPRT -1\n"},
        ExtendedRow{"+F 40000000\n", "set_freq: 40000000\nRPRT -1\n"},
        ExtendedRow{"+F\n", "set_freq:\nRPRT -1\n"},
        ExtendedRow{"+M PKTUSB -1\n", "set_mode: PKTUSB -1\nRPRT 0\n"},
        ExtendedRow{";M USB 2400\n", "set_mode: USB 2400;RPRT 0\n"},
        ExtendedRow{"+V VFOA\n", "set_vfo: VFOA\nRPRT 0\n"},
        ExtendedRow{"+V VFOB\n", "set_vfo: VFOB\nRPRT -1\n"},
        ExtendedRow{"+\\get_vfo_info VFOA\n",
                    "get_vfo_info: VFOA\nFreq: 7074000\nMode: USB\nWidth: 3000\nSplit: 0\n"
                    "SatMode: 0\nRPRT 0\n"},
        ExtendedRow{";\\get_vfo_info VFOA\n",
                    "get_vfo_info: VFOA;Freq: 7074000;Mode: USB;Width: 3000;Split: 0;SatMode: 0;"
                    "RPRT 0\n"},
        ExtendedRow{"+\\set_vfo_opt 0\n", "set_vfo_opt: 0\nRPRT 0\n"},
        ExtendedRow{"+\\dump_state\n", "dump_state:\n" + DumpStateReply() + "RPRT 0\n"},
        // Nothing known to name in a header.
        ExtendedRow{"+xyz\n", "RPRT -4\n"},
        ExtendedRow{"+\n", "RPRT -4\n"}));

// CQRLOG's current source polls with one line; the prefix belongs to its one
// command.
INSTANTIATE_TEST_SUITE_P(
    SeveralOnALine, ExtendedReplies,
    testing::Values(
        ExtendedRow{"+f +m +v\n",
                    "get_freq:\nFrequency: 7074000\nRPRT 0\n"
                    "get_mode:\nMode: USB\nPassband: 3000\nRPRT 0\n"
                    "get_vfo:\nVFO: VFOA\nRPRT 0\n"},
        ExtendedRow{"+f m\n", "get_freq:\nFrequency: 7074000\nRPRT 0\nUSB\n3000\n"},
        ExtendedRow{"f ;m\n", "7074000\nget_mode:;Mode: USB;Passband: 3000;RPRT 0\n"},
        ExtendedRow{"f\tm \\get_powerstat\n", "7074000\nUSB\n3000\n1\n"},
        ExtendedRow{"+F 14074000 +f\n",
                    "set_freq: 14074000\nRPRT 0\nget_freq:\nFrequency: 14074000\nRPRT 0\n"},
        ExtendedRow{"M LSB 1800 m\n", "RPRT 0\nLSB\n1800\n"},
        // A word that is no command is one argument more for the one before.
        ExtendedRow{"f 7074000 m\n", "RPRT -1\nUSB\n3000\n"},
        ExtendedRow{"F +14074000 f\n", "RPRT 0\n14074000\n"},
        ExtendedRow{"xyz 1 2 f\n", "RPRT -4\n7074000\n"}));

// A run of letters is several commands, each in the form its own prefix
// asks for, as rigctld answers it on a connection that stays open: CQRLOG
// 2.5.2 polls "fmv" every 500 ms.
INSTANTIATE_TEST_SUITE_P(
    Runs, ExtendedReplies,
    testing::Values(
        ExtendedRow{"fmv\n", "7074000\nUSB\n3000\nVFOA\n"},
        ExtendedRow{"fm\n", "7074000\nUSB\n3000\n"},
        ExtendedRow{"fmvt\n", "7074000\nUSB\n3000\nVFOA\n0\n"},
        ExtendedRow{"+fmv\n", "get_freq:\nFrequency: 7074000\nRPRT 0\nUSB\n3000\nVFOA\n"},
        ExtendedRow{"f;m\n", "7074000\nget_mode:;Mode: USB;Passband: 3000;RPRT 0\n"},
        ExtendedRow{"f+m\n", "7074000\nget_mode:\nMode: USB\nPassband: 3000\nRPRT 0\n"},
        ExtendedRow{"f|m\n", "7074000\nget_mode:|Mode: USB|Passband: 3000|RPRT 0\n"},
        ExtendedRow{"f,v\n", "7074000\nget_vfo:,VFO: VFOA,RPRT 0\n"},
        ExtendedRow{"fmv\r\nfm\n", "7074000\nUSB\n3000\nVFOA\n7074000\nUSB\n3000\n"},
        ExtendedRow{"fF 14074000 f\n", "7074000\nRPRT 0\n14074000\n"},
        ExtendedRow{"F 14074000 fm\n", "RPRT 0\n14074000\nUSB\n3000\n"},
        ExtendedRow{"M FM 0 fm\n", "RPRT 0\n7074000\nFM\n3000\n"},
        // Where rigctld would take the next letter or line for an argument,
        // a set inside a run has none and programs nothing.
        ExtendedRow{"Ff 14074000\n", "RPRT -1\nRPRT -1\n"},
        ExtendedRow{"fmv VFOB\n", "7074000\nUSB\n3000\nRPRT -1\n"},
        // A word with a letter this server does not know is one unknown command.
        ExtendedRow{"fxm\n", "RPRT -4\n"},
        ExtendedRow{"F14074000\n", "RPRT -4\n"}));

TEST(ExtendedReplies, QuitAnswersInThePlainFormAndCloses) {
  for (const char* quit : {"+q\n", ";q\n", "Q\n"}) {
    const Conversation c = Talk(quit);
    EXPECT_EQ(c.reply, "RPRT 0\n") << quit;
    EXPECT_TRUE(c.close) << quit;
  }
  // Nothing after q is read, on its line or after it.
  const Conversation c = Talk("f q F 3500000\nF 3500000\n");
  EXPECT_EQ(c.reply, "0\nRPRT 0\n");
  EXPECT_TRUE(c.close);
  EXPECT_TRUE(c.requests.empty());
  // Nor after a q inside a run.
  const Conversation run = Talk("fqF 3500000\nF 3500000\n");
  EXPECT_EQ(run.reply, "0\nRPRT 0\n");
  EXPECT_TRUE(run.close);
  EXPECT_TRUE(run.requests.empty());
}

}  // namespace
}  // namespace ics307
