#include "rigctl/DumpState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "FakeRigTarget.h"
#include "rigctl/RigModeState.h"
#include "rigctl/RigModes.h"
#include "rigctl/RigctlSession.h"
#include "chip/DialMapping.h"
#include "chip/Multiplier.h"
#include "chip/Offset.h"
#include "chip/RequestRange.h"

// Reads the \dump_state block in the order and with the number formats
// Hamlib's NET rigctl client reads it at protocol version 0 (netrigctl_open):
// version, model, ITU region, receive ranges, transmit ranges, tuning steps
// and filters (each list closed by an all-zero line), RIT, XIT, IF shift,
// announces, preamplifiers, attenuators and six bit masks, and no more.

namespace ics307 {
namespace {

struct Range {
  double start = 0;
  double end = 0;
  unsigned long long modes = 0;
  int lowPower = 0;
  int highPower = 0;
  unsigned vfo = 0;
  unsigned ant = 0;
};

struct ModeValue {
  unsigned long long modes = 0;
  long value = 0;
};

class BlockReader {
 public:
  explicit BlockReader(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines_.push_back(line);
    endsWithLineFeed_ = !text.empty() && text.back() == '\n';
  }

  std::string Next() { return at_ < lines_.size() ? lines_[at_++] : "<missing>"; }
  bool Done() const { return at_ == lines_.size() && endsWithLineFeed_; }

  std::vector<Range> Ranges() {
    std::vector<Range> ranges;
    for (;;) {
      Range r;
      const std::string line = Next();
      EXPECT_EQ(std::sscanf(line.c_str(), "%lf%lf%llx%d%d%x%x", &r.start, &r.end, &r.modes,
                            &r.lowPower, &r.highPower, &r.vfo, &r.ant),
                7)
          << line;
      if (r.start == 0 && r.end == 0) return ranges;
      ranges.push_back(r);
    }
  }

  std::vector<ModeValue> ModeValues() {
    std::vector<ModeValue> list;
    for (;;) {
      ModeValue v;
      const std::string line = Next();
      EXPECT_EQ(std::sscanf(line.c_str(), "%llx%ld", &v.modes, &v.value), 2) << line;
      if (v.modes == 0 && v.value == 0) return list;
      list.push_back(v);
    }
  }

 private:
  std::vector<std::string> lines_;
  std::size_t at_ = 0;
  bool endsWithLineFeed_ = false;
};

TEST(DumpState, ReadsAsHamlibsNetRigctlClientReadsIt) {
  BlockReader block(DumpStateReply());
  EXPECT_EQ(block.Next(), "0") << "protocol version";
  EXPECT_EQ(block.Next(), "2") << "rig model";
  EXPECT_EQ(block.Next(), "0") << "ITU region";

  const std::vector<Range> rx = block.Ranges();
  ASSERT_EQ(rx.size(), 1u);
  EXPECT_EQ(rx[0].start, static_cast<double>(kMinRequestHz.count()));
  EXPECT_EQ(rx[0].end, static_cast<double>(kMaxRequestHz.count()));
  EXPECT_EQ(rx[0].modes, AllRigModes()) << "every mode M takes";
  EXPECT_EQ(rx[0].vfo, 0x1u) << "VFO A";
  EXPECT_EQ(rx[0].lowPower, -1);
  EXPECT_EQ(rx[0].highPower, -1);
  EXPECT_TRUE(block.Ranges().empty()) << "nothing to transmit";

  const std::vector<ModeValue> steps = block.ModeValues();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].modes, AllRigModes());
  EXPECT_EQ(steps[0].value, 1000) << "whole kHz";
  const std::vector<ModeValue> filters = block.ModeValues();
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].modes, AllRigModes());
  EXPECT_EQ(filters[0].value, RigModeState::kNormalPassbandHz);

  for (const char* field : {"max RIT", "max XIT", "max IF shift", "announces"}) {
    EXPECT_EQ(block.Next(), "0") << field;
  }
  EXPECT_EQ(block.Next(), "") << "no preamplifier";
  EXPECT_EQ(block.Next(), "") << "no attenuator";
  for (const char* mask : {"get func", "set func", "get level", "set level", "get parm",
                           "set parm"}) {
    EXPECT_EQ(std::stoull(block.Next(), nullptr, 0), 0u) << mask;
  }
  EXPECT_TRUE(block.Done()) << "a version-0 reader stops here; more would pass for a reply";
}

// What `m` and `f` answer fits what the block declares.
TEST(DumpState, AgreesWithTheModeAndFrequencyReplies) {
  FakeRigTarget target;
  RigModeState modes;
  RigctlSession session(target, modes);
  EXPECT_EQ(session.Feed("m\n").reply,
            "USB\n" + std::to_string(RigModeState::kNormalPassbandHz) + "\n");
  // Each mode the receive range lists is one M takes and m reads back.
  BlockReader block(DumpStateReply());
  for (int field = 0; field < 3; ++field) block.Next();
  const unsigned long long listed = block.Ranges().at(0).modes;
  int modes_listed = 0;
  for (unsigned long long bit = 1; bit != 0; bit <<= 1) {
    if ((listed & bit) == 0) continue;
    ++modes_listed;
    const std::string name(RigModeName(bit));
    ASSERT_FALSE(name.empty()) << std::hex << bit;
    EXPECT_EQ(session.Feed("M " + name + " 0\nm\n").reply, "RPRT 0\n" + name + "\n3000\n");
  }
  EXPECT_EQ(modes_listed, 38) << "every mode with a name in Hamlib 4.5";
  for (const char* hz : {"2000000", "30000000"}) {
    const std::string reply = session.Feed(std::string("F ") + hz + "\nf\n").reply;
    EXPECT_EQ(reply, std::string("RPRT 0\n") + hz + "\n");
  }
}

// Under a mapping the receive range is the dial range as Hamlib reads it:
// low end first also where CLK2 falls as the dial rises, and whole beyond
// 2^31 Hz; the rest of the block stays as it is.
TEST(DumpState, UnderAMappingTheReceiveRangeIsTheDialRangeLowEndFirst) {
  struct Row {
    const char* multiplier;
    const char* offsetKHz;
    double low;
    double high;
  };
  for (const Row& row : {Row{"-1", "-9000", 1, 7e6}, Row{"-4", "-30000", 22.5e6, 29.5e6},
                         Row{"4", "-12", 512e3, 7512e3}, Row{"1/1000", "0", 2e9, 3e10}}) {
    SCOPED_TRACE(std::string(row.multiplier) + ", " + row.offsetKHz + " kHz");
    const auto made =
        DialMapping::Make(std::get<Multiplier>(Multiplier::Parse(row.multiplier)),
                          std::get<Offset>(Offset::Parse(row.offsetKHz)));
    const DialMapping& mapping = std::get<DialMapping>(made);
    BlockReader mapped(DumpStateReply(mapping));
    BlockReader identity(DumpStateReply());
    for (int field = 0; field < 3; ++field) EXPECT_EQ(mapped.Next(), identity.Next());
    const std::vector<Range> rx = mapped.Ranges();
    const std::vector<Range> rxIdentity = identity.Ranges();
    ASSERT_EQ(rx.size(), 1u);
    EXPECT_EQ(rx[0].start, row.low);
    EXPECT_EQ(rx[0].end, row.high);
    EXPECT_LT(rx[0].start, rx[0].end);
    EXPECT_EQ(rx[0].modes, rxIdentity[0].modes);
    EXPECT_EQ(rx[0].vfo, rxIdentity[0].vfo);
    while (!identity.Done()) EXPECT_EQ(mapped.Next(), identity.Next());
    EXPECT_TRUE(mapped.Done());
  }
}

}  // namespace
}  // namespace ics307
