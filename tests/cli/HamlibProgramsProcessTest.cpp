// Hamlib's own programs drive the emulated chip through `ics307 serve`:
// rigctl -m 2 (NET rigctl) straight to it, and rigctld -m 2 as a proxy in
// between, as a station that shares one rig among programs runs it. Skipped
// where Hamlib's programs are not installed.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LoopbackClient.h"
#include "ServeUnderTest.h"

namespace ics307 {
namespace {

class HamlibPrograms : public testing::Test {
 protected:
  void SetUp() override {
    rigctl_ = FindOnPath("rigctl");
    if (!rigctl_ || !FindOnPath("rigctld")) {
      GTEST_SKIP() << "Hamlib's rigctl and rigctld are not installed "
                      "(Debian: apt-get install libhamlib-utils)";
    }
    ASSERT_TRUE(server_.ok()) << server_.startLine();
  }

  // One run of rigctl -m 2 against `address`: it connects, runs the
  // commands and closes.
  ChildProcess::Result Rigctl(const std::string& address, std::vector<std::string> commands) {
    commands.insert(commands.begin(), {*rigctl_, "-m", "2", "-r", address});
    return ChildProcess::Run(commands);
  }

  // What the server itself answers, whatever a proxy may hold.
  std::string Ask(const std::string& command, std::size_t lines) {
    LoopbackClient client(server_.port());
    client.Send(command);
    std::string reply;
    for (std::size_t i = 0; i < lines; ++i) reply += client.ReadLine();
    return reply;
  }

  std::optional<std::string> rigctl_;
  ServeUnderTest server_;
};

TEST_F(HamlibPrograms, RigctlSetsFrequencyAndModeAndReadsThemBack) {
  ChildProcess::Result r = Rigctl(server_.address(), {"F", "7074000", "M", "PKTUSB", "-1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "") << "no error printed";
  r = Rigctl(server_.address(), {"f", "m"});
  EXPECT_EQ(r.out, "7074000\nPKTUSB\n3000\n") << r.err;
  r = Rigctl(server_.address(), {"M", "USB", "2400", "m"});
  EXPECT_EQ(r.out, "USB\n2400\n") << r.err;
  EXPECT_EQ(Ask("m\n", 2), "USB\n2400\n");
  EXPECT_TRUE(server_.LogShows("7074 kHz programmed")) << server_.log();
}

// rigctld -m 2 opens its connection to the server when it starts and
// carries every client's commands over it.
TEST_F(HamlibPrograms, RigctldProxyDrivesTheChip) {
  HamlibDaemon proxy(2, server_.address());
  ASSERT_TRUE(proxy.ok()) << "rigctld -m 2 did not start: " << proxy.log();
  ChildProcess::Result r = Rigctl(proxy.address(), {"F", "14074000", "M", "PKTUSB", "-1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Ask("f\nm\n", 3), "14074000\nPKTUSB\n3000\n");
  r = Rigctl(proxy.address(), {"F", "7074000", "f", "m"});
  EXPECT_EQ(r.out, "7074000\nPKTUSB\n3000\n") << r.err;
  EXPECT_EQ(Ask("f\n", 1), "7074000\n");
  EXPECT_TRUE(server_.LogShows("14074 kHz programmed")) << server_.log();
  EXPECT_TRUE(server_.LogShows("7074 kHz programmed")) << server_.log();
}

}  // namespace
}  // namespace ics307
