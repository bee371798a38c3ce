// The panel as the remote control sees it: the control's line in the status
// text, and the transfers it is told of (the rig: PanelRig.h).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PanelRig.h"
#include "engine/RetuneEngine.h"
#include "engine/TransferReport.h"
#include "gui/StatusTexts.h"

namespace ics307 {
namespace {

using namespace std::chrono_literals;

// The remote control's line stands on top; with a reference not the
// board's crystal, the reference shares it.
TEST(Panel, TheRemoteControlLineStandsOnTop) {
  PanelSetup setup = Rig::Quick();
  setup.reference = {20000.5, ReferenceSource::Given, std::nullopt};
  Rig rig(setup);
  rig.Idle();
  EXPECT_EQ(rig.view.full, "Emulierter Chip: noch nicht programmiert.\n" +
                               GivenReferenceText(20000.5));
  rig.panel->setRemoteNote(RemoteControlText("127.0.0.1:4532", 2));
  EXPECT_EQ(rig.view.full, "Fernsteuerung an 127.0.0.1:4532, 2 Verbindungen · " +
                               GivenReferenceText(20000.5) +
                               "\nEmulierter Chip: noch nicht programmiert.");
}

// Each transfer's report reaches the listener once the panel has shown it.
TEST(Panel, TheTransferListenerHearsEachTransfer) {
  Rig rig;
  rig.Idle();
  std::vector<std::uint64_t> tickets;
  rig.panel->setTransferListener([&](const TransferReport& r) {
    EXPECT_TRUE(Contains(rig.view.full, "Emulierter Chip")) << rig.view.full;
    tickets.push_back(r.ticket);
  });
  const RetuneEngine::Submission first = rig.panel->TuneTo(Hz(3000000));
  rig.Idle();
  const RetuneEngine::Submission second = rig.panel->TuneTo(Hz(7074000));
  rig.Idle();
  EXPECT_NE(first.ticket, 0u);
  EXPECT_EQ(tickets, (std::vector<std::uint64_t>{first.ticket, second.ticket}));
}

}  // namespace
}  // namespace ics307
