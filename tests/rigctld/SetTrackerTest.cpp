// The ledger of waiting sets that the server's and the window's rig targets
// share: answers come on the owner's loop, which this test turns by hand.
#include "rigctld/SetTracker.h"

#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "rigctld/AsioPoster.h"

namespace ics307 {
namespace {

using Outcome = SetResult::Outcome;

struct Ledger {
  RigTarget::Completion Answer(int id) {
    return [this, id](const SetResult& r) { answers.push_back({id, r.outcome}); };
  }
  void Turn() {
    io.restart();
    io.poll();
  }

  struct Answered {
    int id;
    Outcome outcome;
    bool operator==(const Answered&) const = default;
  };
  asio::io_context io;
  AsioPoster poster{io};
  std::vector<Answered> answers;
  std::vector<std::string> errors;
  std::optional<SetTracker> tracker{std::in_place, poster, [this](const char* what) {
                                      errors.push_back(what != nullptr ? what : "(unknown)");
                                    }};
};

// The set a newer one replaced is answered on the next turn of the loop:
// its client may set again from inside the answer, which must not happen
// inside the other client's set.
TEST(SetTracker, AReplacedSetIsAnsweredSupersededOnTheNextTurnNotInsideTrack) {
  Ledger l;
  l.tracker->Track({1, 0}, l.Answer(1));
  l.tracker->Track({2, 1}, l.Answer(2));
  EXPECT_TRUE(l.answers.empty());
  EXPECT_EQ(l.tracker->size(), 2u);
  l.Turn();
  EXPECT_EQ(l.answers, (std::vector<Ledger::Answered>{{1, Outcome::Superseded}}));
  EXPECT_EQ(l.tracker->size(), 1u);
}

// A transfer's end answers its own set with its outcome, and every older
// set still waiting as superseded, first; newer ones keep waiting.
TEST(SetTracker, ResolveAnswersOlderSetsSupersededThenItsOwn) {
  Ledger l;
  for (int ticket : {1, 2, 3, 4}) l.tracker->Track({static_cast<RetuneEngine::Ticket>(ticket), 0}, l.Answer(ticket));
  l.tracker->Resolve(3, SetResult::Failed("RTS failed"));
  EXPECT_EQ(l.answers, (std::vector<Ledger::Answered>{{1, Outcome::Superseded},
                                                      {2, Outcome::Superseded},
                                                      {3, Outcome::Failed}}));
  EXPECT_EQ(l.tracker->size(), 1u);
  l.tracker->Clear();
  EXPECT_EQ(l.tracker->size(), 0u);
  l.tracker->Resolve(4, SetResult::Programmed());
  EXPECT_EQ(l.answers.size(), 3u) << "a cleared set is never answered";
}

// A tracker that goes (its target stopped) before the posted supersede
// runs leaves that answer undelivered instead of reaching into freed memory.
TEST(SetTracker, ASupersedeStillOnItsWayFindsNothingOnceTheTrackerIsGone) {
  Ledger l;
  l.tracker->Track({1, 0}, l.Answer(1));
  l.tracker->Track({2, 1}, l.Answer(2));
  l.tracker.reset();
  l.Turn();
  EXPECT_TRUE(l.answers.empty());
}

// What an answer throws is told as an internal error; the other answers
// still go out and the count stays true.
TEST(SetTracker, AnAnswerThatThrowsIsToldAndTheOthersAreStillAnswered) {
  Ledger l;
  l.tracker->Track({1, 0}, [](const SetResult&) { throw std::runtime_error("reply lost"); });
  l.tracker->Track({2, 0}, [](const SetResult&) { throw 42; });
  l.tracker->Track({3, 0}, l.Answer(3));
  l.tracker->Resolve(1, SetResult::Programmed());
  l.tracker->Resolve(2, SetResult::Programmed());
  l.tracker->Resolve(3, SetResult::Programmed());
  EXPECT_EQ(l.errors, (std::vector<std::string>{"reply lost", "(unknown)"}));
  EXPECT_EQ(l.answers, (std::vector<Ledger::Answered>{{3, Outcome::Programmed}}));
  EXPECT_EQ(l.tracker->size(), 0u);
}

}  // namespace
}  // namespace ics307
