#include "rigctld/RigctlServer.h"

#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FakeRigTarget.h"
#include "LoopbackClient.h"
#include "rigctld/RigctlConnection.h"
#include "rigctl/DumpState.h"
#include "rigctl/RigctlSession.h"

// The server on an io_context this thread turns, with plain sockets as clients.

namespace ics307 {
namespace {

// Lets every client's wait turn `io` (for as long as it lives).
class TurnsOn {
 public:
  explicit TurnsOn(asio::io_context& io) {
    LoopbackClient::TurnWith([&io] {
      io.restart();
      io.poll();
    });
  }
  ~TurnsOn() { LoopbackClient::TurnWith({}); }
  TurnsOn(const TurnsOn&) = delete;
  TurnsOn& operator=(const TurnsOn&) = delete;
};

class RigctlServerTest : public testing::Test {
 protected:
  void SetUp() override {
    RigctlServer::Events& events = server_.events();
    events.clientCountChanged = [this](int count) { counts_.push_back(count); };
    events.clientRefused = [this](const std::string&) { ++refused_; };
    events.clientReplaced = [this](const std::string& closed, const std::string&) {
      replaced_.push_back(
          static_cast<std::uint16_t>(std::stoul(closed.substr(closed.rfind(':') + 1))));
    };
    std::string error;
    ListenAddress any;
    any.port = 0;
    ASSERT_TRUE(server_.Listen(any, &error)) << error;
    port_ = server_.address().port;
  }

  std::vector<std::unique_ptr<LoopbackClient>> HouseFullOfReaders();

  std::unique_ptr<LoopbackClient> Connect() {
    auto client = std::make_unique<LoopbackClient>(port_);
    EXPECT_TRUE(client->connected());
    return client;
  }

  // Turns the event loop until the server counts `count` clients.
  bool AwaitClients(LoopbackClient& any, int count) {
    return any.SpinUntil([&] { return server_.clientCount() == count; });
  }

  asio::io_context io_;
  TurnsOn turns_{io_};
  FakeRigTarget target_;
  RigctlServer server_{io_, target_};
  std::uint16_t port_ = 0;
  std::vector<int> counts_;
  int refused_ = 0;
  std::vector<std::uint16_t> replaced_;  // the ports of the clients closed to make room
};

// Sixteen clients, each heard from in turn, the first one longest ago.
std::vector<std::unique_ptr<LoopbackClient>> RigctlServerTest::HouseFullOfReaders() {
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  for (int i = 0; i < RigctlServer::kMaxClients; ++i) clients.push_back(Connect());
  for (auto& client : clients) {
    client->Send("f\n");
    EXPECT_EQ(client->Read(2), "0\n");
  }
  EXPECT_EQ(server_.clientCount(), RigctlServer::kMaxClients);
  return clients;
}

// When every place is taken, a newcomer takes the place of the client that
// has been silent longest, which the server closes; the place count stays.
TEST_F(RigctlServerTest, ASeventeenthClientTakesThePlaceOfTheOneSilentLongest) {
  std::vector<std::unique_ptr<LoopbackClient>> clients = HouseFullOfReaders();
  // The third one speaks again: now the first is the one silent longest,
  // then the second.
  clients[2]->Send("f\n");
  EXPECT_EQ(clients[2]->Read(2), "0\n");

  auto extra = Connect();
  extra->Send("F 7074000\nf\n");
  EXPECT_EQ(extra->Read(15), "RPRT 0\n7074000\n");
  EXPECT_EQ(clients[0]->ReadUntilClosed(), "");
  EXPECT_TRUE(clients[0]->closedByPeer());
  EXPECT_EQ(replaced_, (std::vector<std::uint16_t>{clients[0]->localPort()}));
  EXPECT_EQ(refused_, 0);
  EXPECT_EQ(server_.clientCount(), RigctlServer::kMaxClients);

  auto another = Connect();
  another->Send("f\n");
  EXPECT_EQ(another->Read(8), "7074000\n");
  EXPECT_EQ(clients[1]->ReadUntilClosed(), "");
  for (std::size_t i = 2; i < clients.size(); ++i) {
    clients[i]->Send("f\n");
    EXPECT_EQ(clients[i]->Read(8), "7074000\n") << i;
  }
  EXPECT_EQ(replaced_.size(), 2u);
  EXPECT_EQ(server_.clientCount(), RigctlServer::kMaxClients);
  EXPECT_EQ(*std::max_element(counts_.begin(), counts_.end()), RigctlServer::kMaxClients);
}

// A client whose set still waits for its transfer keeps its place however
// long it has been silent, and gets its reply.
TEST_F(RigctlServerTest, AClientWhoseSetWaitsIsNeverTheOneClosed) {
  target_.deferred = true;
  auto setter = Connect();
  setter->Send("F 7074000\n");
  ASSERT_TRUE(setter->SpinUntil([&] { return target_.heldCount() == 1; }));
  std::vector<std::unique_ptr<LoopbackClient>> idle;
  for (int i = 1; i < RigctlServer::kMaxClients; ++i) idle.push_back(Connect());
  ASSERT_TRUE(AwaitClients(*setter, RigctlServer::kMaxClients));

  auto extra = Connect();
  extra->Send("f\n");
  EXPECT_EQ(extra->Read(8), "7074000\n") << "the set waiting counts";
  EXPECT_EQ(idle.front()->ReadUntilClosed(), "");
  EXPECT_EQ(replaced_, (std::vector<std::uint16_t>{idle.front()->localPort()}));
  target_.ReleaseOldest();
  EXPECT_EQ(setter->Read(7), "RPRT 0\n");
  EXPECT_FALSE(setter->closedByPeer());
}

// Only when every client has a set waiting is the newcomer closed.
TEST_F(RigctlServerTest, ANewcomerIsClosedOnlyWhenEveryClientHasASetWaiting) {
  target_.deferred = true;
  std::vector<std::unique_ptr<LoopbackClient>> setters;
  for (int i = 0; i < RigctlServer::kMaxClients; ++i) {
    setters.push_back(Connect());
    setters.back()->Send("F " + std::to_string(3000000 + i * 1000) + "\n");
  }
  ASSERT_TRUE(setters.back()->SpinUntil(
      [&] { return target_.heldCount() == static_cast<std::size_t>(RigctlServer::kMaxClients); }));
  auto extra = Connect();
  extra->Send("f\n");
  EXPECT_EQ(extra->ReadUntilClosed(), "");
  EXPECT_EQ(refused_, 1);
  EXPECT_TRUE(replaced_.empty());
  while (target_.heldCount() > 0) target_.ReleaseOldest();
  for (auto& setter : setters) EXPECT_EQ(setter->Read(7), "RPRT 0\n");
}

// Forty clients that connect and close, one after the other, all waiting
// in the backlog when the server's loop next turns: each frees its place
// as soon as it has gone, so none is turned away.
TEST_F(RigctlServerTest, AClientThatHasGoneFreesItsPlaceAtOnce) {
  for (int i = 0; i < 40; ++i) {
    LoopbackClient gone(port_);
    ASSERT_TRUE(gone.connected());
  }
  auto last = Connect();
  last->Send("f\n");
  EXPECT_EQ(last->Read(2), "0\n");
  EXPECT_EQ(refused_, 0);
  EXPECT_TRUE(replaced_.empty());
  EXPECT_TRUE(AwaitClients(*last, 1));
}

// Sixteen clients served, then all of them leave while a seventeenth
// connects: the server may see the newcomer before the others' ends, and
// still finds their places free.
TEST_F(RigctlServerTest, ClientsThatLeftAreNoticedBeforeANewcomerIsTurnedAway) {
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  for (int i = 0; i < RigctlServer::kMaxClients; ++i) clients.push_back(Connect());
  ASSERT_TRUE(AwaitClients(*clients.back(), RigctlServer::kMaxClients));
  for (auto& client : clients) client->Close();
  auto late = Connect();
  late->Send("f\n");
  EXPECT_EQ(late->Read(2), "0\n");
  EXPECT_EQ(refused_, 0);
  EXPECT_TRUE(replaced_.empty());
  EXPECT_TRUE(AwaitClients(*late, 1));
}

TEST_F(RigctlServerTest, AClientHalfWayThroughALineHoldsUpNobody) {
  auto idle = Connect();
  idle->Send("F 70");
  auto busy = Connect();
  busy->Send("\\chk_vfo\nF 3500000\nf\n");
  EXPECT_EQ(busy->Read(17), "0\nRPRT 0\n3500000\n");
  idle->Send("74000\nf\n");
  EXPECT_EQ(idle->Read(15), "RPRT 0\n7074000\n");
  EXPECT_EQ(target_.requests, (std::vector<int>{3500, 7074}));
}

// A client that pipelines without end and never reads: once its replies
// pile up the server stops reading it (TCP then holds the client back), its
// unsent replies stay bounded, and another client is still answered.
TEST_F(RigctlServerTest, AClientThatNeverReadsIsHeldBackAndOthersAreServed) {
  auto flood = Connect();
  flood->StopReading();
  auto other = Connect();
  ASSERT_TRUE(AwaitClients(*other, 2));

  std::string commands;
  while (commands.size() < 1024 * 1024) commands += "\\dump_state\n";
  // What one read chunk of commands can add on top of the limit.
  const std::int64_t bound = RigctlConnection::kMaxUnsentBytes +
                             RigctlConnection::kReadChunkBytes / 12 *
                                 static_cast<std::int64_t>(DumpStateReply().size());
  const std::size_t kGiveUpBytes = 512u * 1024 * 1024;  // no backpressure at all
  std::size_t sent = 0;
  int stalledRounds = 0;
  std::int64_t mostUnsent = 0;
  while (stalledRounds < 200 && sent < kGiveUpBytes && mostUnsent <= bound) {
    const std::size_t n = flood->TrySend(std::string_view(commands).substr(sent % commands.size()));
    sent += n;
    stalledRounds = n == 0 ? stalledRounds + 1 : 0;
    flood->Spin();
    for (const RigctlConnection* c : server_.connections()) {
      mostUnsent = std::max(mostUnsent, c->unsentBytes());
    }
  }
  EXPECT_LE(mostUnsent, bound);
  EXPECT_LT(sent, kGiveUpBytes) << "the server read everything the client sent";
  EXPECT_EQ(stalledRounds, 200);

  other->Send("f\n");
  EXPECT_EQ(other->Read(2), "0\n");
  flood->Close();
  EXPECT_TRUE(AwaitClients(*other, 1));
}

// The retune engine reports later: the client that set waits for its reply
// while another one is answered at once.
TEST_F(RigctlServerTest, ALaterOutcomeReachesItsClientWhileOthersAreServed) {
  target_.deferred = true;
  auto setter = Connect();
  setter->Send("F 7074000\nf\n");
  ASSERT_TRUE(setter->SpinUntil([&] { return target_.heldCount() == 1; }));
  auto reader = Connect();
  reader->Send("f\nm\n");
  EXPECT_EQ(reader->Read(17), "7074000\nUSB\n3000\n");
  EXPECT_EQ(setter->TakeReceived(), "");
  target_.ReleaseOldest();
  EXPECT_EQ(setter->Read(15), "RPRT 0\n7074000\n");
}

// The end of a client's input may be a half-close, which is still owed
// its replies: a client that leaves while its set is held keeps its place
// until that set has been answered, then it is forgotten.
TEST_F(RigctlServerTest, AClientThatLeavesWithASetPendingIsForgotten) {
  target_.deferred = true;
  auto leaving = Connect();
  leaving->Send("F 7074000\nf\n");
  ASSERT_TRUE(leaving->SpinUntil([&] { return target_.heldCount() == 1; }));
  leaving->Close();
  auto other = Connect();
  ASSERT_TRUE(other->SpinUntil([&] { return server_.clientCount() == 2; }));
  target_.ReleaseOldest();
  ASSERT_TRUE(other->SpinUntil([&] { return server_.clientCount() == 1; }));
  other->Send("f\n");
  EXPECT_EQ(other->Read(8), "7074000\n");
  EXPECT_EQ(counts_, (std::vector<int>{1, 2, 1}));
}

// A client that sends its commands and then the end of its input, as
// `printf 'F 7074000\nF 14074000\n' | socat - TCP:...` does, gets every
// reply, a held set's included, and then the server closes; as rigctld does.
struct HalfCloseRow {
  const char* name;
  std::string sent;
  bool held;  // the target holds each set until the test releases it
  std::string replies;
  std::vector<int> requests;
  friend void PrintTo(const HalfCloseRow& row, std::ostream* os) { *os << row.name; }
};

class RigctlServerHalfClose : public RigctlServerTest,
                              public testing::WithParamInterface<HalfCloseRow> {};

TEST_P(RigctlServerHalfClose, EveryCommandSentBeforeTheEndIsAnswered) {
  const HalfCloseRow& row = GetParam();
  target_.deferred = row.held;
  auto client = Connect();
  client->Send(row.sent);
  client->ShutdownSending();
  if (row.held) {
    // The session reads on past a set: every set is handed over before any is answered.
    ASSERT_TRUE(client->SpinUntil([&] { return target_.heldCount() == row.requests.size(); }));
    target_.ReleaseAll();
  }
  EXPECT_EQ(client->ReadUntilClosed(), row.replies);
  EXPECT_TRUE(client->closedByPeer());
  EXPECT_EQ(target_.requests, row.requests);
  EXPECT_TRUE(client->SpinUntil([&] { return server_.clientCount() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RigctlServerHalfClose,
    testing::Values(
        HalfCloseRow{"two_sets", "F 7074000\nF 14074000\n", false, "RPRT 0\nRPRT 0\n", {7074, 14074}},
        HalfCloseRow{"two_held_sets", "F 7074000\nF 14074000\n", true, "RPRT 0\nRPRT 0\n",
                     {7074, 14074}},
        HalfCloseRow{"held_set_then_read", "F 3500000\nf\n", true, "RPRT 0\n3500000\n", {3500}},
        HalfCloseRow{"read", "f\n", false, "0\n", {}},
        HalfCloseRow{"quit_first", "q\nf\n", false, "RPRT 0\n", {}},
        HalfCloseRow{"nothing", "", false, "", {}}),
    [](const testing::TestParamInfo<HalfCloseRow>& row) { return std::string(row.param.name); });

// The last line may lack its line end; it is answered all the same (its
// reply's exact form is the session's business).
TEST_F(RigctlServerTest, ALastLineWithoutItsLineEndIsAnswered) {
  auto client = Connect();
  client->Send("F 7074000\nf");
  client->ShutdownSending();
  const std::string replies = client->ReadUntilClosed();
  EXPECT_EQ(replies.rfind("RPRT 0\n7074000", 0), 0u) << replies;
}

TEST_F(RigctlServerTest, CloseEndsEveryClientAndStopsListening) {
  auto first = Connect();
  auto second = Connect();
  ASSERT_TRUE(AwaitClients(*first, 2));
  server_.Close();
  EXPECT_EQ(first->ReadUntilClosed(), "");
  EXPECT_EQ(second->ReadUntilClosed(), "");
  EXPECT_TRUE(first->SpinUntil([&] { return server_.clientCount() == 0; }));
  LoopbackClient after(port_);
  EXPECT_FALSE(after.connected());
}

// "localhost" is 127.0.0.1 and, where the machine has it, ::1, on one port.
TEST(RigctlServerLocalhost, ListensOnBothLoopbacksOnOnePort) {
  asio::io_context io;
  const TurnsOn turns(io);
  FakeRigTarget target;
  RigctlServer server(io, target);
  std::string error;
  const std::optional<ListenAddress> localhost = ParseListenAddress("localhost:0", &error);
  ASSERT_TRUE(localhost.has_value()) << error;
  ASSERT_TRUE(server.Listen(*localhost, &error)) << error;
  const std::uint16_t port = server.address().port;
  const std::string p = std::to_string(port);
  LoopbackClient v4(port);
  v4.Send("f\n");
  EXPECT_EQ(v4.Read(2), "0\n");
  if (!LoopbackClient::Ipv6LoopbackAvailable()) {
    EXPECT_EQ(server.listeningText(), "127.0.0.1:" + p);
    GTEST_SKIP() << "this machine has no IPv6 loopback; ::1 is left out";
  }
  EXPECT_TRUE(server.ipv6LoopbackError().empty()) << server.ipv6LoopbackError();
  EXPECT_EQ(server.listeningText(), "127.0.0.1:" + p + " and [::1]:" + p);
  LoopbackClient v6(port, LoopbackClient::Family::Ipv6);
  ASSERT_TRUE(v6.connected());
  v6.Send("F 7074000\nf\n");
  EXPECT_EQ(v6.Read(15), "RPRT 0\n7074000\n");
  EXPECT_EQ(server.clientCount(), 2);
}

TEST_F(RigctlServerTest, ASecondServerOnTheSamePortSaysWhyItCannotListen) {
  FakeRigTarget target;
  RigctlServer second(io_, target);
  ListenAddress same;
  same.port = port_;
  std::string error;
  EXPECT_FALSE(second.Listen(same, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace ics307
