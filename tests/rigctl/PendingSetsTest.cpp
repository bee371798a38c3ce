#include "rigctl/PendingSets.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The ledger of sets waiting for the retune engine: each is answered once,
// by its own transfer or as replaced by a newer request.

namespace ics307 {
namespace {

using Ticket = PendingSets::Ticket;
using Outcome = SetResult::Outcome;

struct Step {
  enum class Kind { Add, Supersede, Programmed, Failed };
  Kind kind;
  Ticket ticket;
};

struct Answer {
  Ticket ticket;
  Outcome outcome;
  bool operator==(const Answer&) const = default;
  friend void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.ticket << ":" << static_cast<int>(a.outcome);
  }
};

struct LedgerRow {
  const char* name;
  std::vector<Step> steps;
  std::vector<Answer> answers;  // in the order the completions ran
  std::size_t left;             // sets still waiting at the end
  friend void PrintTo(const LedgerRow& row, std::ostream* os) { *os << row.name; }
};

using K = Step::Kind;

const std::vector<LedgerRow> kLedgerRows = {
    {"its own transfer", {{K::Add, 1}, {K::Programmed, 1}}, {{1, Outcome::Programmed}}, 0},
    {"earlier ones never got a transfer",
     {{K::Add, 1}, {K::Add, 2}, {K::Add, 3}, {K::Programmed, 3}},
     {{1, Outcome::Superseded}, {2, Outcome::Superseded}, {3, Outcome::Programmed}},
     0},
    {"a failure is only its own",
     {{K::Add, 1}, {K::Add, 2}, {K::Failed, 2}},
     {{1, Outcome::Superseded}, {2, Outcome::Failed}},
     0},
    {"replaced while waiting, answered at once",
     {{K::Add, 2}, {K::Add, 3}, {K::Supersede, 2}},
     {{2, Outcome::Superseded}},
     1},
    {"a transfer asked for by someone else",
     {{K::Add, 2}, {K::Add, 5}, {K::Programmed, 3}},
     {{2, Outcome::Superseded}},
     1},
    {"answered once only",
     {{K::Add, 1}, {K::Supersede, 1}, {K::Programmed, 1}, {K::Failed, 1}, {K::Supersede, 1}},
     {{1, Outcome::Superseded}},
     0},
    {"tickets it never had", {{K::Supersede, 4}, {K::Failed, 2}}, {}, 0},
};

class PendingSetsTable : public testing::TestWithParam<LedgerRow> {};

TEST_P(PendingSetsTable, AnswersEachSetOnceInTicketOrder) {
  const LedgerRow& row = GetParam();
  PendingSets ledger;
  std::vector<Answer> answers;
  for (const Step& step : row.steps) {
    switch (step.kind) {
      case K::Add:
        ledger.Add(step.ticket, [&answers, t = step.ticket](const SetResult& r) {
          answers.push_back({t, r.outcome});
        });
        break;
      case K::Supersede: ledger.Supersede(step.ticket); break;
      case K::Programmed: ledger.Resolve(step.ticket, SetResult::Programmed()); break;
      case K::Failed: ledger.Resolve(step.ticket, SetResult::Failed("RTS failed")); break;
    }
  }
  EXPECT_EQ(answers, row.answers);
  EXPECT_EQ(ledger.size(), row.left);
}

INSTANTIATE_TEST_SUITE_P(Ledger, PendingSetsTable, testing::ValuesIn(kLedgerRows));

// A completion may hand the client's next set to the engine at once; that
// one has a newer ticket and waits for its own transfer.
TEST(PendingSets, ACompletionMayAddTheNextSet) {
  PendingSets ledger;
  std::vector<std::string> events;
  ledger.Add(1, [&](const SetResult&) {
    events.push_back("1 answered");
    ledger.Add(3, [&](const SetResult& r) { events.push_back("3 " + r.reason); });
  });
  ledger.Add(2, [&](const SetResult&) { events.push_back("2 answered"); });
  ledger.Resolve(2, SetResult::Programmed());
  EXPECT_EQ(events, (std::vector<std::string>{"1 answered", "2 answered"}));
  EXPECT_EQ(ledger.size(), 1u);
  ledger.Resolve(3, SetResult::Failed("port gone"));
  EXPECT_EQ(events.back(), "3 port gone");
  EXPECT_EQ(ledger.size(), 0u);
}

// One answer that throws (its connection gone) costs no other client its
// answer: every set of the report is answered, then the throw goes on.
TEST(PendingSets, AThrowingAnswerLeavesNoOtherSetUnanswered) {
  PendingSets ledger;
  std::vector<std::string> events;
  ledger.Add(1, [&](const SetResult&) {
    events.push_back("1 answered");
    throw std::runtime_error("connection reset");
  });
  ledger.Add(2, [&](const SetResult&) { events.push_back("2 answered"); });
  ledger.Add(3, [&](const SetResult&) { events.push_back("3 answered"); });
  EXPECT_THROW(ledger.Resolve(3, SetResult::Programmed()), std::runtime_error);
  EXPECT_EQ(events, (std::vector<std::string>{"1 answered", "2 answered", "3 answered"}));
  EXPECT_EQ(ledger.size(), 0u);
}

TEST(PendingSets, ClearForgetsEverySetUnanswered) {
  PendingSets ledger;
  int answered = 0;
  ledger.Add(1, [&](const SetResult&) { ++answered; });
  ledger.Add(2, [&](const SetResult&) { ++answered; });
  ledger.Clear();
  ledger.Resolve(2, SetResult::Programmed());
  EXPECT_EQ(answered, 0);
  EXPECT_EQ(ledger.size(), 0u);
}

}  // namespace
}  // namespace ics307
