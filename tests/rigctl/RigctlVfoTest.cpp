// \get_vfo_info answers its five lines; \set_vfo_opt 1 makes every command
// that acts on a VFO name it first, for this client only, as gpredict and
// several loggers use it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "FakeRigTarget.h"
#include "SessionTalk.h"
#include "rigctl/DumpState.h"
#include "rigctl/RigModeState.h"
#include "rigctl/RigctlSession.h"
#include "text/QuotedText.h"

namespace ics307 {
namespace {

struct VfoRow {
  std::string input;
  std::string reply;
  std::vector<int> requests;
  friend void PrintTo(const VfoRow& row, std::ostream* os) { *os << QuotedText(row.input, 60); }
};

class VfoCommands : public testing::TestWithParam<VfoRow> {};

TEST_P(VfoCommands, AnswerAsRigctldDoes) {
  const VfoRow& row = GetParam();
  for (bool bytewise : {false, true}) {
    const Conversation c = Talk(row.input, bytewise);
    EXPECT_EQ(c.reply, row.reply);
    EXPECT_EQ(c.requests, row.requests);
  }
}

INSTANTIATE_TEST_SUITE_P(
    VfoInfo, VfoCommands,
    testing::Values(
        VfoRow{"F 7074000\nM USB 2400\n\\get_vfo_info VFOA\n",
               "RPRT 0\nRPRT 0\n7074000\nUSB\n2400\n0\n0\n", {7074}},
        VfoRow{"\\get_vfo_info currVFO\n", "0\nUSB\n3000\n0\n0\n", {}},
        VfoRow{"\\get_vfo_info VFOB\n", "RPRT -1\n", {}},
        VfoRow{"\\get_vfo_info\n", "RPRT -1\n", {}}));

// With the option on, the VFO comes first (gpredict writes "F %s %10.0f").
INSTANTIATE_TEST_SUITE_P(
    VfoOption, VfoCommands,
    testing::Values(
        VfoRow{"\\set_vfo_opt 1\n\\chk_vfo\n", "RPRT 0\n1\n", {}},
        VfoRow{"\\set_vfo_opt 1\nF currVFO    7074000\nf currVFO\n",
               "RPRT 0\nRPRT 0\n7074000\n", {7074}},
        VfoRow{"\\set_vfo_opt 1\nM VFOA PKTUSB -1\nm Main\ns VFO\nt VFOA\n",
               "RPRT 0\nRPRT 0\nPKTUSB\n3000\n0\nVFOA\n0\n", {}},
        // What needs no VFO takes none: v, V, \get_vfo_info, \get_powerstat, ...
        VfoRow{"\\set_vfo_opt 1\nv\nV VFOA\n\\get_vfo_info VFOA\n\\get_powerstat\n",
               "RPRT 0\nVFOA\nRPRT 0\n0\nUSB\n3000\n0\n0\n1\n", {}},
        // Without its VFO a command is malformed; so is another VFO.
        VfoRow{"\\set_vfo_opt 1\nF 7074000\nf\nF VFOB 7074000\n",
               "RPRT 0\nRPRT -1\nRPRT -1\nRPRT -1\n", {}},
        VfoRow{"\\set_vfo_opt 1\n+F VFOA 7074000\n+f currVFO\n",
               "RPRT 0\nset_freq: VFOA 7074000\nRPRT 0\n"
               "get_freq: currVFO\nFrequency: 7074000\nRPRT 0\n",
               {7074}},
        // The extended header names currVFO for a command that takes no VFO.
        VfoRow{"\\set_vfo_opt 1\n+\\get_lock_mode\n+\\get_vfo_info VFOA\n+V VFOA\n",
               "RPRT 0\nget_lock_mode: currVFO\nLocked: 0\nRPRT 0\n"
               "get_vfo_info: currVFO VFOA\nFreq: 0\nMode: USB\nWidth: 3000\nSplit: 0\n"
               "SatMode: 0\nRPRT 0\nset_vfo: currVFO VFOA\nRPRT 0\n",
               {}},
        VfoRow{"\\set_vfo_opt 1\n+\\chk_vfo\n+\\dump_state\n",
               "RPRT 0\nChkVFO: 1\ndump_state: currVFO\n" + DumpStateReply() + "RPRT 0\n", {}},
        VfoRow{"\\set_vfo_opt 1\n\\set_vfo_opt 0\n\\chk_vfo\nf\n", "RPRT 0\nRPRT 0\n0\n0\n", {}},
        VfoRow{"\\set_vfo_opt 2\n\\chk_vfo\n", "RPRT -1\n0\n", {}},
        VfoRow{"\\set_vfo_opt\n\\set_vfo_opt 1 1\n", "RPRT -1\nRPRT -1\n", {}},
        VfoRow{"+\\set_vfo_opt 1\n", "set_vfo_opt: 1\nRPRT 0\n", {}},
        // Inside a run a command has no VFO; the words after the run are the
        // last one's.
        VfoRow{"\\set_vfo_opt 1\nfmv\n", "RPRT 0\nRPRT -1\nRPRT -1\nVFOA\n", {}},
        VfoRow{"\\set_vfo_opt 1\nvf currVFO\n", "RPRT 0\nVFOA\n0\n", {}}));

// The option belongs to one connection; the others go on without it.
TEST(VfoOption, IsOneClientsOnly) {
  FakeRigTarget target;
  RigModeState modes;
  RigctlSession gpredict(target, modes);
  RigctlSession logger(target, modes);
  EXPECT_EQ(gpredict.Feed("\\set_vfo_opt 1\n\\chk_vfo\n").reply, "RPRT 0\n1\n");
  EXPECT_TRUE(gpredict.vfoOption());
  EXPECT_EQ(logger.Feed("\\chk_vfo\nF 7074000\n").reply, "0\nRPRT 0\n");
  EXPECT_FALSE(logger.vfoOption());
  EXPECT_EQ(gpredict.Feed("f currVFO\n").reply, "7074000\n");
}

}  // namespace
}  // namespace ics307
