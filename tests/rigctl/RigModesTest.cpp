// Hamlib's mode names and their rig_mode_t bits, checked against Hamlib's
// own numbers (include/hamlib/rig.h) for the modes radio programs set.
#include "rigctl/RigModes.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace ics307 {
namespace {

TEST(RigModes, NamesAndBitsAreHamlibs) {
  struct Known {
    const char* name;
    RigModeBit bit;
  };
  // Each expected bit has exactly one bit set, and ISBLSB's lies above bit 31, so RigModeBit must
  // hold more than 32 bits.
  for (const Known& mode : {Known{"AM", 0x1}, Known{"CW", 0x2}, Known{"USB", 0x4},
                            Known{"LSB", 0x8}, Known{"RTTY", 0x10}, Known{"FM", 0x20},
                            Known{"WFM", 0x40}, Known{"CWR", 0x80}, Known{"RTTYR", 0x100},
                            Known{"PKTLSB", 0x400}, Known{"PKTUSB", 0x800},
                            Known{"PKTFM", 0x1000}, Known{"ISBLSB", 0x8000000000}}) {
    EXPECT_EQ(ParseRigMode(mode.name), mode.bit) << mode.name;
  }
  // 0x1000 is what PKTFM parses to above, yet its name reads back as FM-D, so parsing a second
  // name and naming its bit do not round-trip.
  EXPECT_EQ(RigModeName(0x1000), "FM-D") << "the first of its two names";
  EXPECT_FALSE(ParseRigMode("").has_value());
  EXPECT_FALSE(ParseRigMode("Data").has_value());
  // A trailing space is refused, so names are matched exactly, without trimming.
  EXPECT_FALSE(ParseRigMode("PKTUSB ").has_value());
}

TEST(RigModes, EveryBitHasOneNameToReadBack) {
  const RigModeBit all = AllRigModes();
  EXPECT_EQ(std::popcount(all), 38);
  std::string list;
  // Walks every single bit upward until the shift pushes it out and leaves 0.
  for (RigModeBit bit = 1; bit != 0; bit <<= 1) {
    if ((all & bit) == 0) {
      EXPECT_TRUE(RigModeName(bit).empty()) << std::hex << bit;
      continue;
    }
    const std::string name(RigModeName(bit));
    EXPECT_EQ(ParseRigMode(name), bit) << name;
    list += name + " ";
  }
  // The list is each name followed by one space, in ascending bit order.
  EXPECT_EQ(RigModeList(), list);
  EXPECT_EQ(RigModeList().substr(0, 38), "AM CW USB LSB RTTY FM WFM CWR RTTYR AM");
}

}  // namespace
}  // namespace ics307
