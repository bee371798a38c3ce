// A client that sends before it has its replies: every set goes to the chip
// as soon as it is read, every reply goes out in the order of the commands,
// read-ahead stops at a bound, and a half-closed client still gets every
// reply before the session asks to close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeRigTarget.h"
#include "rigctl/RigModeState.h"
#include "rigctl/RigctlSession.h"

namespace ics307 {
namespace {

constexpr const char* kOk = "RPRT 0\n";

class Pipeline : public testing::Test {
 protected:
  Pipeline() { target.deferred = true; }

  std::string Later() { return session.Take().reply; }

  FakeRigTarget target;
  RigModeState modes;
  int ready = 0;
  RigctlSession session{target, modes, [this] { ++ready; }};
};

// fldigi on a slow adapter: a set times out, the client sends it again and
// goes on. Both reach the chip's engine at once, which keeps the newest;
// the first is answered as replaced, and f reads the newest once programmed.
TEST_F(Pipeline, SetsGoToTheChipAtOnceAndRepliesStayInOrder) {
  EXPECT_EQ(session.Feed("F 7074000\nF 14074000\nm\nf\n").reply, "");
  EXPECT_EQ(target.requests, (std::vector<int>{7074, 14074}));
  EXPECT_TRUE(session.setPending());
  EXPECT_EQ(session.unanswered(), 4u);

  // The newer transfer ends first; its reply waits for the one before.
  target.ReleaseNewest(SetResult::Programmed());
  EXPECT_EQ(Later(), "");
  EXPECT_EQ(ready, 0);
  target.Release(SetResult::Superseded());
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(Later(), std::string(kOk) + kOk + "USB\n3000\n14074000\n");
  EXPECT_FALSE(session.setPending());
  EXPECT_EQ(session.unanswered(), 0u);
}

// A command behind a set is answered in the state its turn finds, also one
// that changes what the others read.
TEST_F(Pipeline, CommandsBehindASetAreAnsweredWhenTheirTurnComes) {
  RigctlSession other(target, modes);
  EXPECT_EQ(session.Feed("F 7074000\nM LSB 1800\n+m\n").reply, "");
  EXPECT_EQ(other.Feed("m\n").reply, "USB\n3000\n") << "the M has not had its turn yet";
  target.ReleaseOldest();
  EXPECT_EQ(Later(), std::string(kOk) + kOk + "get_mode:\nMode: LSB\nPassband: 1800\nRPRT 0\n");
  EXPECT_EQ(other.Feed("m\n").reply, "LSB\n1800\n");
}

TEST_F(Pipeline, AFailedSetIsAnsweredInItsPlace) {
  session.Feed("F 7074000\n+F 3500000\nf\n");
  target.Release(SetResult::Failed("RTS on /dev/ttyUSB0 failed: Input/output error"));
  EXPECT_EQ(Later(), "RPRT -6\n");
  target.ReleaseOldest();
  EXPECT_EQ(Later(), "set_freq: 3500000\nRPRT 0\n3500000\n");
}

// Past kMaxUnanswered commands the session reads no further and asks its
// owner to stop reading; it reads on as the answers go out.
TEST_F(Pipeline, ReadAheadIsBounded) {
  std::string burst;
  const std::size_t sets = RigctlSession::kMaxUnanswered + 36;
  for (std::size_t i = 0; i < sets; ++i) burst += "F " + std::to_string(2000000 + i * 1000) + "\n";
  session.Feed(burst + "f\n");
  EXPECT_EQ(target.requests.size(), RigctlSession::kMaxUnanswered);
  EXPECT_TRUE(session.readPaused());
  EXPECT_GT(session.buffered(), 0u);

  std::string replies;
  while (target.heldCount() > 0) {
    target.Release(SetResult::Superseded());
    replies += Later();
  }
  EXPECT_EQ(target.requests.size(), sets);
  EXPECT_FALSE(session.readPaused());
  EXPECT_EQ(session.buffered(), 0u);
  std::string expected;
  for (std::size_t i = 0; i < sets; ++i) expected += kOk;
  EXPECT_EQ(replies, expected + std::to_string(2000000 + (sets - 1) * 1000) + "\n");
}

// The bound stops reading after the line it falls in: a line that is one
// long run of letters is read whole, a command per letter, and answered in
// its turn.
TEST_F(Pipeline, ARunBehindASetIsReadWholeAndWaitsItsTurn) {
  const std::string run(RigctlSession::kMaxLineBytes, 'f');
  EXPECT_EQ(session.Feed("F 7074000\n" + run + "\nm\n").reply, "");
  EXPECT_EQ(session.unanswered(), 1 + run.size());
  EXPECT_TRUE(session.readPaused());
  EXPECT_EQ(session.buffered(), 2u) << "the m waits";

  target.ReleaseOldest();
  std::string expected = kOk;
  for (std::size_t i = 0; i < run.size(); ++i) expected += "7074000\n";
  EXPECT_EQ(Later(), expected + "USB\n3000\n");
  EXPECT_FALSE(session.readPaused());
  EXPECT_EQ(session.unanswered(), 0u);
}

TEST_F(Pipeline, ALineWithoutLineEndIsAnsweredAtTheEndOfInput) {
  target.deferred = false;
  EXPECT_EQ(session.Feed("f").reply, "");
  const RigctlSession::Output out = session.EndOfInput();
  EXPECT_EQ(out.reply, "0\n");
  EXPECT_TRUE(out.close);
}

// printf 'F 7074000\nF 14074000\n' | socat - TCP:...: both are answered and
// the second programmed, then the connection closes.
TEST_F(Pipeline, AtTheEndOfInputEverySetIsAnsweredBeforeTheClose) {
  EXPECT_EQ(session.Feed("F 7074000\nF 14074000\n").reply, "");
  RigctlSession::Output out = session.EndOfInput();
  EXPECT_EQ(out.reply, "");
  EXPECT_FALSE(out.close);
  EXPECT_TRUE(session.readPaused());
  target.Release(SetResult::Superseded());
  out = session.Take();
  EXPECT_EQ(out.reply, kOk);
  EXPECT_FALSE(out.close);
  target.ReleaseOldest();
  EXPECT_EQ(ready, 2);
  out = session.Take();
  EXPECT_EQ(out.reply, kOk);
  EXPECT_TRUE(out.close);
  EXPECT_EQ(target.CurrentHz(), Hz(14074000));
}

TEST_F(Pipeline, TheEndOfInputReadsWhatWasHeldBackToo) {
  std::string burst;
  for (std::size_t i = 0; i < RigctlSession::kMaxUnanswered; ++i) burst += "F 7074000\n";
  session.Feed(burst + "f\nm");
  session.EndOfInput();
  bool closed = false;
  std::string replies;
  while (target.heldCount() > 0) {
    target.ReleaseOldest();
    const RigctlSession::Output out = session.Take();
    replies += out.reply;
    closed = out.close;
  }
  EXPECT_TRUE(closed);
  std::string expected;
  for (std::size_t i = 0; i < RigctlSession::kMaxUnanswered; ++i) expected += kOk;
  EXPECT_EQ(replies, expected + "7074000\nUSB\n3000\n");
}

TEST_F(Pipeline, AnOverLongLineIsRefusedInItsTurnAndCloses) {
  session.Feed("F 7074000\n" + std::string(2000, 'f'));
  EXPECT_EQ(target.requests, (std::vector<int>{7074}));
  EXPECT_TRUE(session.readPaused());
  target.ReleaseOldest();
  const RigctlSession::Output out = session.Take();
  EXPECT_EQ(out.reply, "RPRT 0\nRPRT -1\n");
  EXPECT_TRUE(out.close);
}

// A quit waits for the sets before it, and nothing after it is read.
TEST_F(Pipeline, QuitClosesAfterTheRepliesBeforeIt) {
  session.Feed("F 7074000\nq\nF 3500000\n");
  EXPECT_EQ(target.requests, (std::vector<int>{7074}));
  EXPECT_EQ(session.Take().close, false);
  target.ReleaseOldest();
  const RigctlSession::Output out = session.Take();
  EXPECT_EQ(out.reply, "RPRT 0\nRPRT 0\n");
  EXPECT_TRUE(out.close);
}

}  // namespace
}  // namespace ics307
