#include "rigctl/RigctlSession.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "FakeRigTarget.h"
#include "SessionTalk.h"
#include "rigctl/DumpState.h"
#include "rigctl/HertzArgument.h"
#include "text/QuotedText.h"

namespace ics307 {
namespace {

// A set reaches the chip in whole Hz as read, and `f` answers whole Hz: a
// target that took kHz or a bare number does not compile.
template <typename Frequency>
constexpr bool kSets =
    std::is_invocable_v<decltype(&RigTarget::SetHz), RigTarget&, Frequency, RigTarget::Completion>;
static_assert(kSets<Hz> && !kSets<KHz> && !kSets<int> && !kSets<long long>);
static_assert(std::is_same_v<decltype(std::declval<RigTarget&>().CurrentHz()), Hz>);
static_assert(std::is_same_v<decltype(HertzReading::hz), std::optional<Hz>>);

constexpr const char* kOk = "RPRT 0\n";
constexpr const char* kInvalid = "RPRT -1\n";
constexpr const char* kNotImplemented = "RPRT -4\n";
constexpr const char* kIoError = "RPRT -6\n";

struct SessionRow {
  std::string input;
  std::string reply;
  std::vector<int> requests;  // kHz the chip was asked for, in order
  bool close = false;
  friend void PrintTo(const SessionRow& row, std::ostream* os) {
    *os << QuotedText(row.input, 60);
  }
};

class RigctlSessionTable : public testing::TestWithParam<SessionRow> {};

TEST_P(RigctlSessionTable, AnswersEveryLineInOrder) {
  const SessionRow& row = GetParam();
  for (const Conversation& c : {Talk(row.input), Talk(row.input, true)}) {
    EXPECT_EQ(c.reply, row.reply);
    EXPECT_EQ(c.close, row.close);
    EXPECT_EQ(c.requests, row.requests);
  }
}

std::string Handshake() {
  return "0\n" + DumpStateReply() + "VFOA\n0\n0\n0\nVFOA\nUSB\n3000\n1\n";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RigctlSessionTable,
    testing::Values(
        SessionRow{"\\chk_vfo\n", "0\n", {}},
        SessionRow{"\\dump_state\n", DumpStateReply(), {}},
        SessionRow{"\\get_powerstat\n", "1\n", {}},
        SessionRow{"f\n", "0\n", {}},
        SessionRow{"\\get_freq\n", "0\n", {}},
        SessionRow{"F 7074000\n", kOk, {7074}},
        SessionRow{"F 7074000.000000\nf\n", std::string(kOk) + "7074000\n", {7074}},
        SessionRow{"\\set_freq 3500000\n\\get_freq\n", std::string(kOk) + "3500000\n", {3500}},
        SessionRow{"F VFOA 7074000\nf VFOA\n", std::string(kOk) + "7074000\n", {7074}},
        SessionRow{"F currVFO 14074000\nf currVFO\n", std::string(kOk) + "14074000\n", {14074}},
        SessionRow{"m\n", "USB\n3000\n", {}},
        SessionRow{"\\get_mode VFOA\n", "USB\n3000\n", {}},
        SessionRow{"v\n", "VFOA\n", {}},
        SessionRow{"\\get_vfo\n", "VFOA\n", {}},
        SessionRow{"V VFOA\n", kOk, {}},
        SessionRow{"\\set_vfo Main\n", kOk, {}},
        SessionRow{"s\n", "0\nVFOA\n", {}},
        SessionRow{"\\get_split_vfo\n", "0\nVFOA\n", {}},
        SessionRow{"t\n", "0\n", {}},
        SessionRow{"\\get_ptt VFOA\n", "0\n", {}},
        SessionRow{"q\n", kOk, {}, true},
        SessionRow{"Q\n", kOk, {}, true},
        // What Hamlib's NET rigctl client sends when it opens the connection.
        SessionRow{"\\chk_vfo\n\\dump_state\nv\nf\nf\ns\nm\n\\get_powerstat\n", Handshake(), {}}));

INSTANTIATE_TEST_SUITE_P(
    NotImplemented, RigctlSessionTable,
    testing::Values(SessionRow{"T 1\n", kNotImplemented, {}},
                    SessionRow{"\\set_ptt 1\n", kNotImplemented, {}},
                    SessionRow{"+\\foo\n", kNotImplemented, {}},
                    SessionRow{"F7074000\n", kNotImplemented, {}},
                    SessionRow{"set_freq 7074000\n", kNotImplemented, {}},
                    SessionRow{"xyz\nf\n", std::string(kNotImplemented) + "0\n", {}},
                    SessionRow{"\xc3\xbc\n", kNotImplemented, {}}));  // "ü", text

INSTANTIATE_TEST_SUITE_P(
    BadArguments, RigctlSessionTable,
    testing::Values(SessionRow{"F\n", kInvalid, {}},
                    SessionRow{"F VFOB 7074000\n", kInvalid, {}},
                    SessionRow{"F 7074000 VFOA\n", kInvalid, {}},
                    SessionRow{"F VFOA 7074000 1\n", kInvalid, {}},
                    SessionRow{"f VFOB\n", kInvalid, {}},
                    SessionRow{"m VFOA VFOA\n", kInvalid, {}},
                    SessionRow{"V\n", kInvalid, {}},
                    SessionRow{"V VFOB\n", kInvalid, {}},
                    SessionRow{"V vfoa\n", kInvalid, {}},
                    SessionRow{"\\chk_vfo 1\n", kInvalid, {}},
                    SessionRow{"\\dump_state VFOA\n", kInvalid, {}},
                    SessionRow{"q now\nf\n", std::string(kInvalid) + "0\n", {}}));

INSTANTIATE_TEST_SUITE_P(
    Framing, RigctlSessionTable,
    testing::Values(SessionRow{"\n", "", {}},  // a blank line holds no command
                    SessionRow{" \t\r\n", "", {}},
                    SessionRow{"f\r\n", "0\n", {}},
                    SessionRow{"\t f \r\n", "0\n", {}},
                    SessionRow{"F\t7074000\r\n", kOk, {7074}},
                    SessionRow{"f", "", {}},  // no line feed yet: no line yet
                    SessionRow{"q\nf\nF 7074000\n", kOk, {}, true},
                    SessionRow{"f\n" + std::string(1023, ' ') + "\n", "0\n", {}},
                    SessionRow{"f" + std::string(1023, ' ') + "\nf\n", "0\n0\n", {}},
                    SessionRow{"f" + std::string(1024, ' ') + "\nf\n", kInvalid, {}, true},
                    // The line end "\r\n" is not part of the line.
                    SessionRow{"f" + std::string(1023, ' ') + "\r\nf\n", "0\n0\n", {}},
                    SessionRow{"F" + std::string(1016, ' ') + "7074000\r\n", kOk, {7074}},
                    SessionRow{"f" + std::string(1024, ' ') + "\r\nf\n", kInvalid, {}, true},
                    SessionRow{"f" + std::string(1023, ' ') + "\r\r\n", kInvalid, {}, true},
                    SessionRow{std::string(1025, 'x'), kInvalid, {}, true},
                    SessionRow{std::string(1024, 'x'), "", {}},
                    SessionRow{"F 7074000\n" + std::string(5000, '7') + "\nF 3500000\n",
                               std::string(kOk) + kInvalid, {7074}, true}));

INSTANTIATE_TEST_SUITE_P(
    NotText, RigctlSessionTable,
    testing::Values(SessionRow{"f\x01\n", kInvalid, {}},
                    SessionRow{std::string("\0\n", 2), kInvalid, {}},
                    SessionRow{std::string("F 7074000\0\n", 11), kInvalid, {}},
                    SessionRow{"\x1b[A\n", kInvalid, {}},
                    SessionRow{"f\x7f\n", kInvalid, {}},
                    SessionRow{"f\xff\n", kInvalid, {}},
                    SessionRow{"\xc3\x28\n", kInvalid, {}},          // bad continuation
                    SessionRow{"\xc0\xaf\n", kInvalid, {}},          // overlong "/"
                    SessionRow{"\xed\xa0\x80\n", kInvalid, {}},      // UTF-16 surrogate
                    SessionRow{"\xf4\x90\x80\x80\n", kInvalid, {}},  // above U+10FFFF
                    SessionRow{"\xc2\x85\n", kInvalid, {}},          // C1 control NEL
                    SessionRow{"F 7074000\xe2\x82\n", kInvalid, {}},  // cut short
                    SessionRow{"\x04\nf\n", std::string(kInvalid) + "0\n", {}}));

// The frequency argument: `f` reads it back in whole Hz as sent (a fraction
// rounded half to even); the default search gets those Hz rounded to whole
// kHz, halves to even, and takes what rounds to 2000..30000 kHz. The search
// gets what `f` tells, so a client that sets again what it read gets the same word.
INSTANTIATE_TEST_SUITE_P(
    Frequencies, RigctlSessionTable,
    testing::Values(SessionRow{"F 7074499.999\nf\n", std::string(kOk) + "7074500\n", {7074}},
                    SessionRow{"F 7074500\nf\n", std::string(kOk) + "7074500\n", {7074}},
                    SessionRow{"F 7075500\nf\n", std::string(kOk) + "7075500\n", {7076}},
                    SessionRow{"F 15890035\nf\n", std::string(kOk) + "15890035\n", {15890}},
                    SessionRow{"F 7074500.000000001\nf\n", std::string(kOk) + "7074500\n", {7074}},
                    SessionRow{"F 7075499.99999999999999999999\nf\n", std::string(kOk) + "7075500\n",
                               {7076}},
                    SessionRow{"F 1999500\nf\n", std::string(kOk) + "1999500\n", {2000}},
                    SessionRow{"F 30000500\nf\n", std::string(kOk) + "30000500\n", {30000}},
                    SessionRow{"F 7.074e6\n", kOk, {7074}},
                    SessionRow{"F 70745E2\n", kOk, {7074}},
                    SessionRow{"F +7074000\n", kOk, {7074}},
                    SessionRow{"F 0007074000.\n", kOk, {7074}},
                    SessionRow{"F 1999499.999\n", kInvalid, {}},
                    SessionRow{"F 30000500.001\n", kInvalid, {}},
                    SessionRow{"F 0\n", kInvalid, {}},
                    SessionRow{"F -7074000\n", kInvalid, {}},
                    SessionRow{"F nan\n", kInvalid, {}},
                    SessionRow{"F -nan\n", kInvalid, {}},
                    SessionRow{"F inf\n", kInvalid, {}},
                    SessionRow{"F -inf\n", kInvalid, {}},
                    SessionRow{"F 1e999999999999999999\n", kInvalid, {}},
                    SessionRow{"F 0x6BF0D0\n", kInvalid, {}},
                    SessionRow{"F 7074000Hz\n", kInvalid, {}},
                    SessionRow{"F 7,074,000\n", kInvalid, {}}));

// With fine tuning the Hz go to the search as they are, and only those
// within 2000000..30000000 Hz are taken, as `set --fine` takes its requests.
TEST(RigctlSession, WithFineTuningTheHzAreTakenAsSetFineTakesThem) {
  FakeRigTarget target;
  target.fine = true;
  RigModeState modes;
  RigctlSession session(target, modes);
  const RigctlSession::Output out =
      session.Feed("F 1999500\nF 30000001\nF 7074500.4\nf\nF 2000000\nF 30000000\n");
  EXPECT_EQ(out.reply, std::string(kInvalid) + kInvalid + kOk + "7074500\n" + kOk + kOk);
  EXPECT_EQ(target.requestsHz, (std::vector<int>{7074500, 2000000, 30000000}));
}

// A failed set still counts for `f`: the chip ends on it once the next set
// succeeds.
TEST(RigctlSession, AFailedTransferAnswersIoErrorAndTheNextSetTriesAgain) {
  FakeRigTarget target;
  target.failures = 1;
  RigModeState modes;
  RigctlSession session(target, modes);
  const RigctlSession::Output out = session.Feed("F 7074000\nf\nF 7074000\nf\n");
  EXPECT_EQ(out.reply, std::string(kIoError) + "7074000\n" + kOk + "7074000\n");
  EXPECT_FALSE(out.close);
  EXPECT_EQ(target.requests, (std::vector<int>{7074, 7074}));
}

// A target that reports later (the retune engine): every set is handed to it
// at once, the commands after a set are answered after its outcome, the
// replies stay in order, and another client's session answers meanwhile.
TEST(RigctlSession, LaterOutcomesKeepTheRepliesInOrder) {
  FakeRigTarget target;
  target.deferred = true;
  int ready = 0;
  RigModeState modes;
  RigctlSession first(target, modes, [&ready] { ++ready; });
  RigctlSession second(target, modes);

  EXPECT_EQ(first.Feed("F 7074000\nf\nF 3500000\n").reply, "");
  EXPECT_TRUE(first.setPending());
  EXPECT_EQ(target.requests, (std::vector<int>{7074, 3500}));
  // The other client reads the newest set taken; the first reads its own
  // set before its next one.
  EXPECT_EQ(second.Feed("f\nm\n").reply, "3500000\nUSB\n3000\n");

  target.ReleaseOldest();
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(first.Take().reply, std::string(kOk) + "7074000\n");
  EXPECT_TRUE(first.setPending());
  target.Release(SetResult::Failed("DTR on /dev/ttyUSB0 failed: Input/output error"));
  EXPECT_EQ(ready, 2);
  EXPECT_EQ(first.Take().reply, kIoError);
  EXPECT_FALSE(first.setPending());
  EXPECT_EQ(target.requests, (std::vector<int>{7074, 3500}));
}

TEST(RigctlSession, ASupersededRequestIsAnsweredAsDone) {
  FakeRigTarget target;
  target.deferred = true;
  RigModeState modes;
  RigctlSession session(target, modes);
  session.Feed("F 7074000\n");
  target.Release({SetResult::Outcome::Superseded, ""});
  EXPECT_EQ(session.Take().reply, kOk);
}

TEST(RigctlSession, AnOutcomeAfterTheClientHasGoneIsDropped) {
  FakeRigTarget target;
  target.deferred = true;
  {
    RigModeState modes;
    RigctlSession session(target, modes);
    session.Feed("F 7074000\nf\n");
  }
  target.ReleaseOldest();  // must not reach the destroyed session
  EXPECT_EQ(target.CurrentHz(), Hz(7074000));
}

TEST(RigctlSession, NothingIsAnsweredAfterTheSessionClosed) {
  FakeRigTarget target;
  RigModeState modes;
  RigctlSession session(target, modes);
  EXPECT_TRUE(session.Feed("q\n").close);
  const RigctlSession::Output after = session.Feed("F 7074000\nf\n");
  EXPECT_EQ(after.reply, "");
  EXPECT_TRUE(after.close);
  EXPECT_TRUE(target.requests.empty());
}

}  // namespace
}  // namespace ics307
