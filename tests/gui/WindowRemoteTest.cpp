// The window's remote control without a toolkit: the panel behind a view
// that records what it is told, the rigctld server switched on and off as
// the context menu does it, and plain sockets as radio programs. The test's
// thread is the window's: every wait of a client turns the window's queue.
// A gate in the emulated chip's port holds a transfer until the test lets go.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GatedPort.h"
#include "LoopbackClient.h"
#include "ScratchDir.h"
#include "chip/ProgrammingWord.h"
#include "link/RecordingPort.h"
#include "gui/RemoteControl.h"
#include "gui/RemoteTuning.h"
#include "gui/WindowRemoteSwitch.h"
#include "link/Ics307Emulator.h"
#include "gui/ConnectionChoices.h"
#include "gui/Panel.h"
#include "gui/PanelView.h"
#include "gui/StatusTexts.h"
#include "chip/TunedRequest.h"
#include "rigctl/DumpState.h"
#include "settings/MappingChoice.h"
#include "settings/UserSettings.h"
#include "chip/FindDividers.h"
#include "engine/Poster.h"

namespace ics307 {
namespace {

std::uint32_t WordFor(int khz) { return WordValue(MakeProgrammingWord(FindDividers(khz))); }

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The window's event loop: work posted from any thread runs when the test's
// thread turns it.
class WindowQueue : public Poster {
 public:
  void Post(std::function<void()> work) override {
    const std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }
  void Turn() {
    std::vector<std::function<void()>> work;
    {
      const std::lock_guard lock(mutex_);
      work.swap(work_);
    }
    for (auto& w : work) w();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> work_;
};

// The emulated chip behind a gate, as the menu's port maker hands it out:
// the chip and the gate stay with the test.
struct GatedChip {
  Ics307Emulator chip;
  RecordingPort* recording = nullptr;
  GatedPort* gate = nullptr;

  ConnectionChoices::Ports Ports() {
    ConnectionChoices::Ports ports;
    ports.list = [] { return std::vector<SerialPortEntry>{}; };
    ports.com1 = "/dev/ics307-no-such-device";
    ports.make = [this](const PortOptions&) {
      auto recorded = std::make_unique<RecordingPort>(&chip);
      recording = recorded.get();
      auto gated = std::make_unique<GatedPort>(std::move(recorded));
      gate = gated.get();
      ChosenPort chosen;
      chosen.port = std::move(gated);
      chosen.name = [] { return std::string("Emulator"); };
      chosen.readBack = [this] { return chip.ReadBack(); };
      return chosen;
    };
    return ports;
  }
};

// A window without widgets: the panel tells this view what to show. The
// remote control tunes the panel through it, as Form1 and NativeForm hand
// theirs over, and the test sees whether a server's listener is set.
class DeskWindow : public RemoteTuning, private PanelView {
 public:
  DeskWindow(WindowQueue& queue, PanelSetup setup, std::unique_ptr<LinePort> port)
      : panel_(*this, queue, std::move(port), std::move(setup)) {}

  Panel& panel() { return panel_; }
  KHz slider() const { return slider_; }
  const std::string& requested() const { return requested_; }
  const std::string& status() const { return panel_.statusText(); }

  RetuneEngine::Submission TuneTo(Hz hz) override { return panel_.TuneTo(hz); }
  Hz FrequencyAsked() override { return panel_.FrequencyAsked(); }
  bool fine() const override { return panel_.fine(); }
  const DialMapping& mapping() const override { return panel_.mapping(); }
  void setTransferListener(TransferListener listener) override {
    listening_ = static_cast<bool>(listener);
    panel_.setTransferListener(std::move(listener));
  }
  // A server's listener is installed.
  bool listening() const { return listening_; }
  void setRemoteNote(const std::string& note) override { panel_.setRemoteNote(note); }

 private:
  void ShowSlider(KHz khz) override { slider_ = khz; }
  void ShowReadouts(const std::string& requested, const std::string&) override { requested_ = requested; }
  void ShowPreset(int, const std::string&) override {}
  std::string PresetText(int button) const override { return button == 1 ? "3500" : "7000"; }
  void MarkPreset(int, bool) override {}
  void ShowFine(bool) override {}
  void ShowStatus(const std::string&, const std::string&) override {}
  void StartSlowTimer(std::chrono::milliseconds) override {}
  void StopSlowTimer() override {}
  void StartSettingsTimer(std::chrono::milliseconds) override {}
  void OpenCalibration(const CalibrationOffer&) override {}
  void OpenMapping(const MappingOffer&) override {}
  void OpenMemory(const MemoryOffer&) override {}
  void ShowSliderRange(KHz, KHz, const std::string&, const std::string&) override {}
  void ShowMenuChoices(const MenuChoices&) override {}
  BandRoom Band() const override { return {1000, 10, 0}; }

  KHz slider_{2000};
  std::string requested_;
  bool listening_ = false;
  Panel panel_;  // last: it shows itself in the view as it is made
};

// The window as WindowStart sets it up: its settings file, the emulated
// chip chosen, and the remote control on a free loopback port, off until
// the test switches it on.
struct RemoteRig {
  explicit RemoteRig(const std::string& settingsText = {}) {
    LoopbackClient::TurnWith([this] { queue.Turn(); });
    EXPECT_TRUE(scratch.ok());
    const std::string file = (scratch.path() / "ics307.ini").string();
    if (!settingsText.empty()) {
      std::ofstream(file, std::ios::binary) << settingsText;
    }
    settings = std::make_unique<UserSettings>(file);
    PortOptions emulated;
    emulated.simulate = true;
    choices = std::make_unique<ConnectionChoices>(chip.Ports(), settings.get(), emulated, false);
    ListenAddress any;
    any.port = 0;
    remote = std::make_unique<WindowRemoteSwitch>(queue, any);
    PanelSetup setup;
    setup.readBack = [this] { return chip.chip.ReadBack(); };
    setup.slowTransfer = std::chrono::minutes(10);
    setup.settings = settings.get();
    // The stored mapping, as WindowStart chooses it.
    setup.mapping = ChooseMapping({}, *settings).mapping;
    setup.connections = choices.get();
    setup.remote = remote.get();
    window = std::make_unique<DeskWindow>(queue, setup, choices->MakePort(20000.0).port);
    remote->Attach(*window);
    Idle();
  }
  ~RemoteRig() {
    if (chip.gate != nullptr) chip.gate->Release();
    window.reset();
    remote.reset();
    LoopbackClient::TurnWith({});
  }

  void Idle() {
    window->panel().WaitForIdle();
    queue.Turn();
  }
  void SwitchRemote(bool on) { window->panel().RemoteToggled(on); }
  std::unique_ptr<LoopbackClient> Connect() const {
    return std::make_unique<LoopbackClient>(remote->control()->address().port);
  }
  // Holds the next transfer at its first line operation, asked by `client`.
  void HoldNext(LoopbackClient& client, const std::string& line) {
    chip.gate->Arm();
    client.Send(line);
    ASSERT_TRUE(client.SpinUntil([&] { return remote->control()->target().pendingSets() > 0; }));
    chip.gate->WaitUntilHeld();
  }

  WindowQueue queue;  // outlives the remote control, which posts through it
  ScratchDir scratch;
  GatedChip chip;
  std::unique_ptr<UserSettings> settings;
  std::unique_ptr<ConnectionChoices> choices;
  std::unique_ptr<WindowRemoteSwitch> remote;
  std::unique_ptr<DeskWindow> window;
};

// Under the window's mapping a client speaks dials: F 7074000 under
// CLK2 = dial + 9000 kHz programs the word of 16074 kHz and f reads back
// 7074000; \dump_state names the dial range, low end first also when the
// mapping inverts; a dial outside the range is refused and moves nothing.
// The dialog's new mapping holds for the next command at once.
TEST(WindowRemote, ClientsSpeakDialsUnderTheWindowsMapping) {
  RemoteRig rig("[mapping]\noffset_khz=9000\nmultiplier=1/1\n");
  rig.SwitchRemote(true);
  auto client = rig.Connect();
  client->Send("F 7074000\n");
  EXPECT_EQ(client->ReadLine(), "RPRT 0\n");
  rig.Idle();
  EXPECT_EQ(rig.chip.chip.latchedWord(),
            WordValue(MakeProgrammingWord(Tune(KHz(16074).hz(), TuningMode{}).setting)));
  EXPECT_EQ(rig.window->slider(), KHz(7074));
  client->Send("f\n");
  EXPECT_EQ(client->ReadLine(), "7074000\n");
  client->Send("F 21000001\n");  // CLK2 30000.001 kHz
  EXPECT_EQ(client->ReadLine(), "RPRT -1\n");
  EXPECT_EQ(rig.window->slider(), KHz(7074));

  // Inverted: CLK2 = 9000 kHz - dial, dial 1 Hz..7000 kHz.
  ASSERT_EQ(rig.window->panel().EnterMapping("-9000", "-1"), std::nullopt);
  rig.Idle();
  const DialMapping& inverted = rig.window->panel().mapping();
  client->Send("\\dump_state\n");
  const std::string state = client->Read(DumpStateReply(inverted).size());
  EXPECT_EQ(state, DumpStateReply(inverted));
  EXPECT_TRUE(Contains(state, "\n1.000000 7000000.000000 ")) << state;
  client->Send("F 3600000\n");
  EXPECT_EQ(client->ReadLine(), "RPRT 0\n");
  rig.Idle();
  EXPECT_EQ(rig.chip.chip.latchedWord(),
            WordValue(MakeProgrammingWord(Tune(KHz(5400).hz(), TuningMode{}).setting)));
  client->Send("f\n");
  EXPECT_EQ(client->ReadLine(), "3600000\n");
}

// How the user retunes once the remote control is off.
struct Retune {
  const char* name;
  std::function<void(Panel&)> act;
  int khz;  // where the chip ends
};

const std::vector<Retune>& Retunes() {
  static const std::vector<Retune> retunes = {
      {"the slider", [](Panel& p) { p.SliderMoved(KHz(14074)); }, 14074},
      {"a preset", [](Panel& p) { p.PresetClicked(2); }, 7000},
      {"fine tuning", [](Panel& p) { p.FineToggled(false); }, 3500},
  };
  return retunes;
}

// Switching the remote control off takes from the window everything of the
// old server's: a retune afterwards, in any way, programs the chip and tells
// nothing to a server that is gone. Switched on again, it answers as before.
TEST(WindowRemote, RemoteOffThenRetuneProgramsTheChipAndOnAgainAnswers) {
  for (const Retune& retune : Retunes()) {
    SCOPED_TRACE(retune.name);
    RemoteRig rig;
    rig.SwitchRemote(true);
    ASSERT_TRUE(rig.remote->running());
    {
      auto client = rig.Connect();
      client->Send("F 3500000\n");
      EXPECT_EQ(client->Read(7), "RPRT 0\n");
    }
    rig.window->panel().FineToggled(true);
    rig.SwitchRemote(false);
    ASSERT_FALSE(rig.remote->running());
    EXPECT_FALSE(rig.window->listening()) << "the old server's listener is left with the window";
    for (int round = 0; round < 3; ++round) {
      retune.act(rig.window->panel());
      rig.Idle();
    }
    EXPECT_FALSE(Contains(rig.window->status(), "Interner Fehler")) << rig.window->status();
    EXPECT_TRUE(rig.chip.chip.faults().empty());
    EXPECT_GE(rig.chip.chip.latchCount(), 3);

    rig.SwitchRemote(true);
    EXPECT_TRUE(rig.window->listening());
    auto client = rig.Connect();
    client->Send("F 10136000\nf\n");
    EXPECT_EQ(client->Read(16), "RPRT 0\n10136000\n");
    rig.Idle();
    EXPECT_FALSE(Contains(rig.window->status(), "Interner Fehler")) << rig.window->status();
  }
}

// Off while a client's set waits behind a held transfer: the server and its
// clients go, the window's engine still sends what it was asked, and what
// it reports reaches nothing of the old server's.
TEST(WindowRemote, RemoteOffWhileASetWaitsLeavesTheWindowWhole) {
  RemoteRig rig;
  rig.SwitchRemote(true);
  auto held = rig.Connect();
  auto waiting = rig.Connect();
  rig.HoldNext(*held, "F 3500000\n");
  waiting->Send("F 7074000\n");
  ASSERT_TRUE(waiting->SpinUntil([&] { return rig.window->slider() == KHz(7074); }));

  rig.SwitchRemote(false);
  EXPECT_TRUE(held->SpinUntil([&] { return held->closedByPeer(); }));
  rig.chip.gate->Release();
  rig.Idle();
  EXPECT_EQ(rig.chip.chip.latchedWord(), WordFor(7074));
  rig.window->panel().SliderMoved(KHz(10136));
  rig.Idle();
  EXPECT_EQ(rig.chip.chip.latchedWord(), WordFor(10136));
  EXPECT_FALSE(Contains(rig.window->status(), "Interner Fehler")) << rig.window->status();
  EXPECT_TRUE(rig.chip.chip.faults().empty());
}

// The window starts with nothing sent. The first command of the run that
// reads the frequency, in any form, has it program the frequency `ics307
// serve` would start on (here the last one recorded), shows it, says so in
// the status line and answers it; later reads program nothing more. A
// command that does not read it programs nothing.
TEST(WindowRemote, TheFirstReadProgramsTheStartFrequencyAndAnswersIt) {
  struct Row {
    const char* line;
    std::string answer;  // what the first line gets
  };
  const std::vector<Row> rows = {
      {"f\n", "7074000\n"},
      {"\\get_freq\n", "7074000\n"},
      {"+f\n", "get_freq:\nFrequency: 7074000\nRPRT 0\n"},
      {"\\get_vfo_info VFOA\n", "7074000\nUSB\n3000\n0\n0\n"},
      {"fmv\n", "7074000\nUSB\n3000\nVFOA\n"},  // CQRLOG's poll
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    RemoteRig rig("[programmed]\nkhz=7074\n");
    rig.SwitchRemote(true);
    auto client = rig.Connect();
    client->Send("m\nv\n");
    EXPECT_EQ(client->Read(14), "USB\n3000\nVFOA\n");
    rig.Idle();
    EXPECT_EQ(rig.chip.chip.latchCount(), 0) << "nothing so far read the frequency";

    client->Send(row.line);
    EXPECT_EQ(client->Read(row.answer.size()), row.answer);
    EXPECT_EQ(rig.window->slider(), KHz(7074));
    EXPECT_EQ(rig.window->requested(), "7074");
    EXPECT_TRUE(Contains(rig.window->status(), RemoteStartText(KHz(7074)))) << rig.window->status();
    rig.Idle();
    EXPECT_EQ(rig.chip.chip.latchedWord(), WordFor(7074));
    client->Send("f\n");
    EXPECT_EQ(client->Read(8), "7074000\n");
    rig.Idle();
    EXPECT_EQ(rig.chip.chip.latchCount(), 1) << "only the first read programs";
  }
}

// Without a recorded frequency the start is f1; a start whose transfer
// fails is answered all the same, and the status line shows the failure.
TEST(WindowRemote, AFailedStartIsAnsweredAllTheSameAndShown) {
  RemoteRig rig;
  rig.SwitchRemote(true);
  rig.chip.recording->FailCall(40, LineFault::DeviceLost, "Input/output error");
  auto client = rig.Connect();
  client->Send("f\n");
  EXPECT_EQ(client->Read(8), "3500000\n");
  rig.Idle();
  EXPECT_EQ(rig.chip.chip.latchCount(), 0);
  EXPECT_TRUE(Contains(rig.window->status(), LineFaultText(LineFault::DeviceLost))) << rig.window->status();
  client->Send("f\n");
  EXPECT_EQ(client->Read(8), "3500000\n");
  rig.Idle();
  EXPECT_EQ(rig.chip.chip.latchCount(), 0) << "the start is tried once";
}

// A change of the user's comes first: the client reads it, and no start
// frequency is programmed over it.
TEST(WindowRemote, AfterTheUsersChangeAReadProgramsNothing) {
  RemoteRig rig;
  rig.SwitchRemote(true);
  rig.window->panel().SliderMoved(KHz(10136));
  rig.Idle();
  auto client = rig.Connect();
  client->Send("f\n");
  EXPECT_EQ(client->Read(9), "10136000\n");
  rig.Idle();
  EXPECT_EQ(rig.chip.chip.latchCount(), 1);
  EXPECT_FALSE(Contains(rig.window->status(), RemoteStartText(KHz(3500)))) << rig.window->status();
}

}  // namespace
}  // namespace ics307
