// The panel's context menu with its own fakes: the machine's ports, the
// window's server as a switch, the choices remembered in a settings file
// of the test's own (the rig: PanelRig.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PanelRig.h"
#include "link/RecordingPort.h"
#include "link/Ics307Emulator.h"
#include "gui/ConnectionChoices.h"
#include "gui/ConnectionTexts.h"
#include "gui/Panel.h"
#include "gui/PanelView.h"
#include "gui/RemoteSwitch.h"
#include "gui/StatusTexts.h"
#include "settings/UserSettings.h"

namespace ics307 {
namespace {

using namespace std::chrono_literals;

// The machine's ports as a test lists and makes them: the first is the
// system console, which "COM1:" stands for here. Every port made is an
// emulated chip of its own behind a recording port, so that each one's
// words can be looked at after the panel has let go of it.
struct FakePorts {
  std::vector<SerialPortEntry> listed = {{"/dev/ttyS0", "serial8250", true},
                                         {"/dev/ttyUSB0", "FT232R USB UART (ftdi_sio)", false}};
  std::vector<PortOptions> made;
  std::vector<std::unique_ptr<Ics307Emulator>> chips;  // one per port made, in order

  ConnectionChoices::Ports Ports() {
    ConnectionChoices::Ports ports;
    ports.list = [this] { return listed; };
    ports.com1 = "/dev/ttyS0";
    ports.make = [this](const PortOptions& options) {
      made.push_back(options);
      chips.push_back(std::make_unique<Ics307Emulator>(Ics307Emulator::Levels{}, false,
                                                       options.referenceKHz));
      Ics307Emulator* chip = chips.back().get();
      ChosenPort chosen;
      chosen.port = std::make_unique<RecordingPort>(chip);
      // As a serial port names itself before it has resolved "COM1:".
      const std::string name = options.simulate          ? "Emulator"
                               : options.device.empty() ? "COM1:"
                                                        : options.device;
      chosen.name = [name] { return name; };
      if (options.simulate) chosen.readBack = [chip] { return chip->ReadBack(); };
      return chosen;
    };
    return ports;
  }
  const Ics307Emulator& lastChip() const { return *chips.back(); }
};

// The window's server as a test switches it: it listens unless told why it
// cannot, and, like the window's, tells the panel its note once the panel
// is there to hear it.
class FakeRemote : public RemoteSwitch {
 public:
  std::optional<std::string> refusal;  // why Start fails; nothing: it listens
  int starts = 0, stops = 0;
  bool on = false;
  Panel* panel = nullptr;

  std::optional<std::string> Start() override {
    ++starts;
    if (refusal) return refusal;
    on = true;
    if (panel != nullptr) panel->setRemoteNote(RemoteControlText(address(), 0));
    return std::nullopt;
  }
  void Stop() override {
    ++stops;
    on = false;
  }
  bool running() const override { return on; }
  std::string address() const override { return "127.0.0.1:4532"; }
};

// A panel with the menu's ports and remote control, its choices remembered
// in a settings file of its own; the start port made as the program makes it.
struct MenuRig {
  explicit MenuRig(const PortOptions& given = {}, bool listenGiven = false,
                   const std::string& stored = {}, ReferenceChoice reference = {}) {
    if (!stored.empty()) file.Write(stored);
    settings = std::make_unique<UserSettings>(file.path());
    choices = std::make_unique<ConnectionChoices>(ports.Ports(), settings.get(), given, listenGiven);
    if (listenGiven) remote.on = true;  // the program listened before the window was made
    ChosenPort start = choices->MakePort(reference.referenceKHz);
    PanelSetup setup = Rig::Quick();
    setup.portName = start.name;
    setup.readBack = start.readBack;
    setup.reference = reference;
    setup.settings = settings.get();
    setup.recordProgrammed = !choices->port().emulated;
    setup.connections = choices.get();
    setup.remote = &remote;
    panel = std::make_unique<Panel>(view, poster, std::move(start.port), setup);
    remote.panel = panel.get();
    Idle();
  }
  void Idle() {
    panel->WaitForIdle();
    poster.RunPosted();
  }
  // The index of the port entry that reads `text`, as a user finds it in the menu.
  std::size_t Entry(const std::string& text) const {
    const auto& entries = view.menu->ports;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].text == text) return i;
    }
    ADD_FAILURE() << "no entry " << text;
    return entries.size();
  }
  std::string Checked() const {
    std::string checked;
    for (const MenuChoices::Entry& e : view.menu->ports) {
      if (e.checked) checked += (checked.empty() ? "" : " + ") + e.text;
    }
    return checked;
  }

  ScratchFile file;
  FakePorts ports;
  FakeRemote remote;
  std::unique_ptr<UserSettings> settings;
  std::unique_ptr<ConnectionChoices> choices;
  RecordingView view;
  QueuedPoster poster;
  std::unique_ptr<Panel> panel;
};

// The settings file as a Linux build writes it: on Windows its lines end in "\r\n".
std::string UnixLines(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

const std::string kConsoleEntry = "/dev/ttyS0 – serial8250 (Systemkonsole)";
const std::string kUsbEntry = "/dev/ttyUSB0 – FT232R USB UART (ftdi_sio)";

PortOptions Simulate() {
  PortOptions options;
  options.simulate = true;
  return options;
}

PortOptions Device(const std::string& device) {
  PortOptions options;
  options.deviceGiven = true;
  options.device = device;
  return options;
}

// Which port and remote control a start takes: the command line for this
// run, else the menu's last choice, else "COM1:" without remote control;
// the start stores nothing.
TEST(PanelMenu, TheCommandLineOverridesTheRememberedChoiceForOneRun) {
  struct Row {
    const char* name;
    std::string stored;  // the settings file before the start
    PortOptions given;
    bool listenGiven;
    PortChoice port;
    bool remote;
  };
  const std::string usb1 = "[window]\nport=/dev/ttyUSB1\n";
  const std::string emulated = "[window]\nemulated=true\nremote=true\n";
  const Row rows[] = {
      {"nothing stored, nothing given", "", {}, false, {false, ""}, false},
      {"an old file without the keys", "[window]\nfine=true\npreset1=7074\n", {}, false, {false, ""}, false},
      {"a remembered device", usb1, {}, false, {false, "/dev/ttyUSB1"}, false},
      {"the remembered emulated chip and remote control", emulated, {}, false, {true, ""}, true},
      {"--simulate over a remembered device", usb1, Simulate(), false, {true, ""}, false},
      {"--port over the remembered emulated chip", emulated, Device("/dev/pts/7"), false,
       {false, "/dev/pts/7"}, true},
      {"--listen over remote control remembered off", "[window]\nremote=false\n", {}, true,
       {false, ""}, true},
      {"an unusable file is not read", "[window]\nemulated=true\nremote=true\nport=\"x\n", {}, false,
       {false, ""}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MenuRig rig(row.given, row.listenGiven, row.stored);
    EXPECT_EQ(rig.choices->port(), row.port);
    EXPECT_EQ(rig.choices->remote(), row.remote);
    ASSERT_EQ(rig.ports.made.size(), 1u);
    EXPECT_EQ(rig.ports.made[0].simulate, row.port.emulated);
    EXPECT_EQ(rig.ports.made[0].device, row.port.device);
    // Remembered on: started with the window; given: already listening.
    EXPECT_EQ(rig.remote.starts, row.remote && !row.listenGiven ? 1 : 0);
    EXPECT_EQ(rig.remote.running(), row.remote);
    ASSERT_TRUE(rig.view.menu.has_value());
    EXPECT_EQ(rig.view.menu->remote->checked, row.remote);
    EXPECT_EQ(rig.file.Read(), row.stored);  // nothing chosen in the menu, nothing stored
  }
}

// The menu's ports: until it first opens, the port in use and the emulated
// chip; then the machine's ports as `ics307 ports` lists them, the system
// console greyed and never taken.
TEST(PanelMenu, TheMenuListsThePortsAndChecksTheOneInUse) {
  MenuRig rig;
  ASSERT_TRUE(rig.view.menu.has_value());
  EXPECT_EQ(rig.view.menu->portMenu, "Serieller Anschluss");
  ASSERT_EQ(rig.view.menu->ports.size(), 2u);
  EXPECT_EQ(rig.view.menu->ports[0].text, "/dev/ttyS0");
  EXPECT_EQ(rig.view.menu->ports[1].text, "Emulierter Chip");
  EXPECT_EQ(rig.Checked(), "/dev/ttyS0");
  EXPECT_EQ(rig.view.menu->remote->text, "Fernsteuerung (127.0.0.1:4532)");
  EXPECT_FALSE(rig.view.menu->remote->checked);

  rig.panel->MenuOpening();
  const auto& ports = rig.view.menu->ports;
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].text, kConsoleEntry);
  EXPECT_FALSE(ports[0].enabled);
  EXPECT_EQ(ports[1].text, kUsbEntry);
  EXPECT_TRUE(ports[1].enabled);
  EXPECT_EQ(ports[2].text, "Emulierter Chip");
  EXPECT_EQ(rig.Checked(), kConsoleEntry);  // "COM1:" is the console here

  rig.panel->PortChosen(0);
  rig.panel->PortChosen(7);  // no such entry
  rig.Idle();
  EXPECT_EQ(rig.ports.made.size(), 1u);
  EXPECT_EQ(rig.file.Read(), "");

  // An adapter pulled out after it was chosen stays in sight, checked.
  rig.panel->PortChosen(1);
  rig.ports.listed.pop_back();
  rig.panel->MenuOpening();
  ASSERT_EQ(rig.view.menu->ports.size(), 3u);
  EXPECT_EQ(rig.view.menu->ports[1].text, "/dev/ttyUSB0");
  EXPECT_EQ(rig.Checked(), "/dev/ttyUSB0");
}

// Choosing a port in the menu: the old one finishes and is let go, the new
// one opens as at a start (nothing sent until the next change), and the
// choice is remembered.
TEST(PanelMenu, AChosenPortIsOpenedAsAtAStartAndRemembered) {
  struct Row {
    const char* name;
    PortOptions given;
    std::vector<std::string> chosen;  // entries, by their text
    int moveTo;                       // kHz after the choices; 0: no move
    std::size_t made;                 // ports made, the start's included
    std::string checked;
    std::string status;               // the port's line, the last part of the full text
    int latchesOnLastPort;
    std::string stored;               // the settings file's [window] part
  };
  const Row rows[] = {
      {"the emulated chip", {}, {"Emulierter Chip"}, 0, 2, "Emulierter Chip",
       "Emulierter Chip: noch nicht programmiert.", 0, "[window]\nemulated=true\n"},
      {"the emulated chip, then a move", {}, {"Emulierter Chip"}, 5000, 2, "Emulierter Chip",
       EmulatedChipText(50000, false), 1, "[window]\nemulated=true\n"},
      {"a listed adapter", {}, {kUsbEntry}, 0, 2, kUsbEntry, PortReadyText("/dev/ttyUSB0"), 0,
       "[window]\nport=/dev/ttyUSB0\n"},
      {"from the emulated chip to an adapter and back", Simulate(),
       {kUsbEntry, "Emulierter Chip"}, 3500, 3, "Emulierter Chip",
       EmulatedChipText(35000, false), 1, "[window]\nemulated=true\n"},
      {"the port in use again", Device("/dev/ttyUSB0"), {kUsbEntry}, 0, 1, kUsbEntry,
       PortReadyText("/dev/ttyUSB0"), 0, ""},
      {"the greyed console", {}, {kConsoleEntry}, 0, 1, kConsoleEntry, PortReadyText("COM1:"), 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MenuRig rig(row.given);
    rig.panel->SliderMoved(KHz(7000));  // the start's port gets a word first
    rig.Idle();
    const Ics307Emulator& first = *rig.ports.chips.front();
    for (const std::string& text : row.chosen) {
      rig.panel->MenuOpening();
      rig.panel->PortChosen(rig.Entry(text));
      rig.Idle();
    }
    if (row.moveTo != 0) {
      rig.panel->SliderMoved(KHz(row.moveTo));
      rig.Idle();
    }
    EXPECT_EQ(rig.ports.made.size(), row.made);
    EXPECT_EQ(rig.Checked(), row.checked);
    EXPECT_TRUE(rig.view.full.ends_with(row.status)) << rig.view.full;
    EXPECT_EQ(first.latchCount(), 1);  // the old port kept the word it had; nothing more
    if (row.made > 1) {
      EXPECT_EQ(rig.ports.lastChip().latchCount(), row.latchesOnLastPort);
    }
    EXPECT_EQ(UnixLines(rig.file.Read()), row.stored);
    for (const PortOptions& made : rig.ports.made) EXPECT_EQ(made.referenceKHz, 20000.0);
  }
}

// The emulated chip chosen in the menu carries the run's reference, as the
// readouts assume it; a transfer waiting for the old port when the user
// switches is still sent to it, and its listener told.
TEST(PanelMenu, ASwitchKeepsTheReferenceAndFinishesTheOldPortsWork) {
  MenuRig rig({}, false, {}, {20000.5, ReferenceSource::Given, std::nullopt});
  std::vector<std::uint64_t> heard;
  rig.panel->setTransferListener([&](const TransferReport& r) { heard.push_back(r.ticket); });
  const RetuneEngine::Submission asked = rig.panel->TuneTo(Hz(14074000));  // not waited for
  rig.panel->PortChosen(rig.Entry("Emulierter Chip"));
  EXPECT_EQ(heard, std::vector<std::uint64_t>{asked.ticket});
  EXPECT_EQ(rig.ports.chips.front()->latchCount(), 1);
  ASSERT_EQ(rig.ports.made.size(), 2u);
  EXPECT_EQ(rig.ports.made[1].referenceKHz, 20000.5);
  rig.Idle();
  EXPECT_TRUE(Contains(rig.view.full, "Emulierter Chip: noch nicht programmiert.")) << rig.view.full;
}

// The last frequency programmed on a serial port is what closing records,
// even after the user went over to the emulated chip.
TEST(PanelMenu, ClosingRecordsTheLastFrequencyProgrammedOnASerialPort) {
  MenuRig rig;
  rig.panel->SliderMoved(KHz(7074));
  rig.Idle();
  rig.panel->PortChosen(rig.Entry("Emulierter Chip"));
  rig.panel->SliderMoved(KHz(9000));
  rig.Idle();
  rig.panel->Closing();
  EXPECT_EQ(UserSettings(rig.file.path()).programmedText(), "7074");
}

// Remote control on and off from the menu: the server starts and stops, the
// status line's top line follows, and the choice is remembered.
TEST(PanelMenu, RemoteControlIsSwitchedAndRemembered) {
  struct Row {
    const char* name;
    std::string stored;
    bool listenGiven;
    std::optional<std::string> refusal;
    std::vector<bool> toggles;
    int starts, stops;
    bool checked;
    std::string remoteLine;  // the status line's first line; empty: none
    std::string stored_after;
  };
  const std::string used = "Address already in use";
  const Row rows[] = {
      {"on", "", false, std::nullopt, {true}, 1, 0, true, RemoteControlText("127.0.0.1:4532", 0),
       "[window]\nremote=true\n"},
      {"on, then off", "", false, std::nullopt, {true, false}, 1, 1, false, "",
       "[window]\nremote=false\n"},
      {"remembered on, turned off", "[window]\nremote=true\n", false, std::nullopt, {false}, 1, 1,
       false, "", "[window]\nremote=false\n"},
      {"--listen, turned off and on again", "", true, std::nullopt, {false, true}, 1, 1, true,
       RemoteControlText("127.0.0.1:4532", 0), "[window]\nremote=true\n"},
      {"a port that is taken", "", false, used, {true}, 1, 0, true,
       RemoteUnavailableText("127.0.0.1:4532", used), "[window]\nremote=true\n"},
      {"a port that is taken, then off", "", false, used, {true, false}, 1, 1, false, "",
       "[window]\nremote=false\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MenuRig rig({}, row.listenGiven, row.stored);
    rig.remote.refusal = row.refusal;
    for (bool on : row.toggles) rig.panel->RemoteToggled(on);
    EXPECT_EQ(rig.remote.starts, row.starts);
    EXPECT_EQ(rig.remote.stops, row.stops);
    EXPECT_EQ(rig.view.menu->remote->checked, row.checked);
    const std::string first = rig.view.full.substr(0, rig.view.full.find('\n'));
    if (row.remoteLine.empty()) {
      EXPECT_FALSE(Contains(rig.view.full, "Fernsteuerung")) << rig.view.full;
    } else {
      EXPECT_EQ(first, row.remoteLine);
    }
    EXPECT_EQ(UnixLines(rig.file.Read()), row.stored_after);
    EXPECT_EQ(ConnectionChoices(rig.ports.Ports(), rig.settings.get(), {}, false).remote(), row.checked);
  }
}

// What the menu chose is what the next start takes.
TEST(PanelMenu, TheNextStartTakesWhatTheMenuChose) {
  ScratchFile kept;
  {
    MenuRig rig;
    rig.panel->MenuOpening();
    rig.panel->PortChosen(rig.Entry(kUsbEntry));
    rig.panel->RemoteToggled(true);
    rig.Idle();
    rig.panel->Closing();
    kept.Write(rig.file.Read());
  }
  MenuRig next({}, false, kept.Read());
  EXPECT_EQ(next.choices->port(), (PortChoice{false, "/dev/ttyUSB0"}));
  EXPECT_EQ(next.ports.made[0].device, "/dev/ttyUSB0");
  EXPECT_EQ(next.remote.starts, 1);
  EXPECT_TRUE(next.view.menu->remote->checked);
  EXPECT_TRUE(Contains(next.view.full, PortReadyText("/dev/ttyUSB0"))) << next.view.full;
}

// Without the menu's connections the panel offers neither.
TEST(PanelMenu, WithoutConnectionsTheMenuOffersNeither) {
  Rig rig;
  ASSERT_TRUE(rig.view.menu.has_value());
  EXPECT_TRUE(rig.view.menu->ports.empty());
  EXPECT_FALSE(rig.view.menu->remote.has_value());
  rig.panel->MenuOpening();
  rig.panel->PortChosen(0);
  rig.panel->RemoteToggled(true);
  EXPECT_EQ(rig.view.full, PortOpeningText("COM1:"));
}

}  // namespace
}  // namespace ics307
