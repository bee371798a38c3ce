// The window's context menu for the serial port and the remote control,
// offscreen: its entries, switching to the emulated chip, and the rigctld
// server switched on and off, on a free loopback port. The port the window
// starts on is a pseudo-terminal; no test here opens a real serial device.

#include <memory>
#include <string>

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "GatedPort.h"
#include "LoopbackClient.h"
#include "PseudoTerminal.h"
#include "QtEventLoopTurn.h"
#include "QtText.h"
#include "chip/ProgrammingWord.h"
#include "link/RecordingPort.h"
#include "link/Ics307Emulator.h"
#include "gui/ConnectionChoices.h"
#include "gui/ConnectionTexts.h"
#include "gui/StatusTexts.h"
#include "rigctld/ListenAddress.h"
#include "settings/UserSettings.h"
#include "chip/FindDividers.h"
#include "qt/Form1.h"
#include "gui/RemoteControl.h"
#include "gui/WindowRemoteSwitch.h"
#include "qt/QtPoster.h"

using namespace ics307;
using namespace ics307::testing;

class Form1MenuTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void theMenuHoldsThePortsAndTheRemoteControl();
  void choosingTheEmulatedChipSwitchesToItAndIsRemembered();
  void remoteControlOnAnswersOnItsPortAndOffCloses();
  void aRemotePortThatIsTakenIsToldInTheStatusLine();
  void remoteOffLeavesNothingOfTheOldServerBehind();

 private:
  PseudoTerminal pty_;
};

namespace {

// A loopback address on a port the system chooses.
ListenAddress AnyFreePort() {
  ListenAddress address;
  address.port = 0;
  return address;
}

// The window as the program makes it, on the pseudo-terminal (as --port
// gives it), with the machine's ports replaced by that one and a settings
// file of its own.
struct MenuWindow {
  MenuWindow(const std::string& pty, const ListenAddress& listen = AnyFreePort())
      : settings(dir.filePath(QStringLiteral("ics307.ini")).toStdString()), remote(poster, listen) {
    ConnectionChoices::Ports ports = ConnectionChoices::SystemPorts();
    ports.list = [pty] { return std::vector<SerialPortEntry>{{pty, "Pseudo-Terminal", false}}; };
    ports.com1 = "/dev/ics307-no-such-device";  // never the machine's own first port
    PortOptions given;
    given.deviceGiven = true;
    given.device = pty;
    choices = std::make_unique<ConnectionChoices>(ports, &settings, given, false);
    ChosenPort start = choices->MakePort(20000.0);
    Form1Setup setup;
    setup.portName = start.name;
    setup.readBack = start.readBack;
    setup.settings = &settings;
    setup.connections = choices.get();
    setup.remote = &remote;
    setup.slowTransfer = std::chrono::minutes(10);
    form = std::make_unique<Form1>(std::move(start.port), setup);
    remote.Attach(form->remoteTuning());
    form->waitForIdle();
  }

  QMenu* portMenu() const { return form->findChild<QMenu*>(QStringLiteral("PortMenu")); }
  QAction* remoteAction() const { return form->findChild<QAction*>(QStringLiteral("RemoteAction")); }
  // The submenu as a user opens it, which lists the ports afresh.
  QList<QAction*> OpenPortMenu() const {
    portMenu()->popup(QPoint(0, 0));
    const QList<QAction*> entries = portMenu()->actions();
    portMenu()->hide();
    return entries;
  }
  QString statusLine(int line) const { return form->statusText().section(QLatin1Char('\n'), line, line); }

  QTemporaryDir dir;
  UserSettings settings;
  std::unique_ptr<ConnectionChoices> choices;
  QtPoster poster;  // the server posts to the window through it; outlives the switch
  WindowRemoteSwitch remote;
  std::unique_ptr<Form1> form;
};

// The window on the emulated chip behind a gate, with the remote control in
// its menu, as in MenuWindow: the test holds a transfer where it wants.
struct GatedWindow {
  GatedWindow() : settings(dir.filePath(QStringLiteral("ics307.ini")).toStdString()), remote(poster, AnyFreePort()) {
    ConnectionChoices::Ports ports;
    ports.list = [] { return std::vector<SerialPortEntry>{}; };
    ports.com1 = "/dev/ics307-no-such-device";
    ports.make = [this](const PortOptions&) {
      auto gated = std::make_unique<GatedPort>(std::make_unique<RecordingPort>(&chip));
      gate = gated.get();
      ChosenPort chosen;
      chosen.port = std::move(gated);
      chosen.name = [] { return std::string("Emulator"); };
      chosen.readBack = [this] { return chip.ReadBack(); };
      return chosen;
    };
    PortOptions emulated;
    emulated.simulate = true;
    choices = std::make_unique<ConnectionChoices>(ports, &settings, emulated, false);
    ChosenPort start = choices->MakePort(20000.0);
    Form1Setup setup;
    setup.portName = start.name;
    setup.readBack = start.readBack;
    setup.settings = &settings;
    setup.connections = choices.get();
    setup.remote = &remote;
    setup.slowTransfer = std::chrono::minutes(10);
    form = std::make_unique<Form1>(std::move(start.port), setup);
    remote.Attach(form->remoteTuning());
    form->waitForIdle();
  }
  ~GatedWindow() { gate->Release(); }

  QAction* action(const char* name) const { return form->findChild<QAction*>(QString::fromLatin1(name)); }
  QScrollBar* slider() const { return form->findChild<QScrollBar*>(QStringLiteral("HScroll1")); }
  std::unique_ptr<LoopbackClient> Connect() const {
    return std::make_unique<LoopbackClient>(remote.control()->address().port);
  }

  QTemporaryDir dir;
  UserSettings settings;
  Ics307Emulator chip;
  GatedPort* gate = nullptr;  // the port's, which the window owns
  std::unique_ptr<ConnectionChoices> choices;
  QtPoster poster;
  WindowRemoteSwitch remote;
  std::unique_ptr<Form1> form;
};

std::optional<std::uint32_t> Word(int khz) { return WordValue(MakeProgrammingWord(FindDividers(khz))); }

}  // namespace

void Form1MenuTest::initTestCase() { QVERIFY(pty_.ok()); }

void Form1MenuTest::theMenuHoldsThePortsAndTheRemoteControl() {
  MenuWindow w(pty_.slavePath());
  const QList<QAction*> actions = w.form->actions();
  QCOMPARE(actions.size(), 10);
  QCOMPARE(actions[0]->text(), QStringLiteral("Kalibrieren …"));
  QCOMPARE(actions[1]->text(), QStringLiteral("Feinabstimmung"));
  QCOMPARE(actions[2]->text(), QStringLiteral("Frequenzumsetzung …"));
  QVERIFY(actions[3]->isSeparator());
  QCOMPARE(actions[4]->text(), QStringLiteral("Speicher"));
  QCOMPARE(actions[5]->text(), QStringLiteral("Aktuelle Frequenz speichern …"));
  QCOMPARE(actions[6]->text(), QStringLiteral("Speicher löschen …"));
  QVERIFY(actions[7]->isSeparator());
  QCOMPARE(actions[8], w.portMenu()->menuAction());
  QCOMPARE(actions[8]->text(), QStringLiteral("Serieller Anschluss"));
  QCOMPARE(actions[9], w.remoteAction());
  QCOMPARE(actions[9]->text(), QStringLiteral("Fernsteuerung (127.0.0.1:0)"));
  QVERIFY(actions[9]->isCheckable());
  QVERIFY(!actions[9]->isChecked());

  const QList<QAction*> entries = w.OpenPortMenu();
  QCOMPARE(entries.size(), 2);
  QCOMPARE(entries[0]->text(), Q(pty_.slavePath() + " – Pseudo-Terminal"));
  QVERIFY(entries[0]->isChecked());
  QCOMPARE(entries[1]->text(), QStringLiteral("Emulierter Chip"));
  QVERIFY(!entries[1]->isChecked());
  QCOMPARE(w.form->statusText(), Q(PortReadyText(pty_.slavePath())));
}

void Form1MenuTest::choosingTheEmulatedChipSwitchesToItAndIsRemembered() {
  MenuWindow w(pty_.slavePath());
  QList<QAction*> entries = w.OpenPortMenu();
  entries[1]->trigger();
  w.form->waitForIdle();
  QCOMPARE(w.form->statusText(), QStringLiteral("Emulierter Chip: noch nicht programmiert."));
  QVERIFY(entries[1]->isChecked());
  QVERIFY(!entries[0]->isChecked());
  QVERIFY(w.choices->port().emulated);
  QVERIFY(UserSettings(w.settings.filePath()).emulated());

  // The next change programs the emulated chip.
  QTest::keyClick(w.form->findChild<QScrollBar*>(QStringLiteral("HScroll1")), Qt::Key_End);
  w.form->waitForIdle();
  QCOMPARE(w.form->statusText(), Q(EmulatedChipText(300000, false)));

  // And back to the pseudo-terminal, remembered by its name.
  entries = w.OpenPortMenu();
  entries[0]->trigger();
  w.form->waitForIdle();
  QCOMPARE(w.form->statusText(), Q(PortReadyText(pty_.slavePath())));
  QCOMPARE(UserSettings(w.settings.filePath()).portText(), pty_.slavePath());
  QVERIFY(!UserSettings(w.settings.filePath()).emulated());
}

void Form1MenuTest::remoteControlOnAnswersOnItsPortAndOffCloses() {
  QtEventLoopTurn turn;
  MenuWindow w(pty_.slavePath());
  QVERIFY(!w.remote.running());
  w.remoteAction()->trigger();  // the user ticks it
  QVERIFY(w.remote.running());
  QVERIFY(w.remoteAction()->isChecked());
  const ListenAddress address = w.remote.control()->address();
  QVERIFY(address.port != 0);
  QCOMPARE(w.remoteAction()->text(), Q(RemoteEntryText(address.Text())));
  QCOMPARE(w.statusLine(0), Q(RemoteControlText(address.Text(), 0)));
  QVERIFY(UserSettings(w.settings.filePath()).remote());

  QTest::keyClick(w.form->findChild<QScrollBar*>(QStringLiteral("HScroll1")), Qt::Key_End);
  {
    LoopbackClient client(address.port);
    QVERIFY(client.connected());
    client.Send("f\n");
    QCOMPARE(client.Read(9), std::string("30000000\n"));
    QVERIFY(client.SpinUntil([&] { return w.statusLine(0) == Q(RemoteControlText(address.Text(), 1)); }));

    w.remoteAction()->trigger();  // and unticks it: the server and its client are closed
    QVERIFY(!w.remote.running());
    QVERIFY(!w.remoteAction()->isChecked());
    QVERIFY(client.SpinUntil([&] { return client.closedByPeer(); }));
  }
  QVERIFY2(!w.form->statusText().contains(QStringLiteral("Fernsteuerung")), qPrintable(w.form->statusText()));
  QVERIFY(!UserSettings(w.settings.filePath()).remote());
  LoopbackClient late(address.port);
  QVERIFY(!late.connected());
}

// Another server holds the address: the window runs on without remote
// control and says why; the menu keeps the user's choice.
void Form1MenuTest::aRemotePortThatIsTakenIsToldInTheStatusLine() {
  QtPoster holderPoster;
  RemoteControl holder(holderPoster);
  std::string error;
  QVERIFY(holder.Listen(AnyFreePort(), &error));
  MenuWindow w(pty_.slavePath(), holder.address());
  w.remoteAction()->trigger();
  QVERIFY(!w.remote.running());
  QVERIFY(w.remoteAction()->isChecked());
  QVERIFY2(w.statusLine(0).startsWith(Q(RemoteUnavailableText(holder.address().Text(), "")) + " ("),
           qPrintable(w.form->statusText()));
}

// "Fernsteuerung" off in the menu while a client's set waits behind a held
// transfer, then retunes of every kind: the window programs the chip and
// nothing of its reaches the server that is gone. On again, it answers.
void Form1MenuTest::remoteOffLeavesNothingOfTheOldServerBehind() {
  QtEventLoopTurn turn;
  GatedWindow w;
  w.action("RemoteAction")->trigger();
  QVERIFY(w.remote.running());
  auto held = w.Connect();
  auto waiting = w.Connect();
  w.gate->Arm();
  held->Send("F 3500000\n");
  QVERIFY(held->SpinUntil([&] { return w.remote.control()->target().pendingSets() > 0; }));
  w.gate->WaitUntilHeld();
  waiting->Send("F 7074000\n");
  QVERIFY(waiting->SpinUntil([&] { return w.slider()->value() == 7074; }));

  w.action("RemoteAction")->trigger();
  QVERIFY(!w.remote.running());
  QVERIFY(held->SpinUntil([&] { return held->closedByPeer(); }));
  w.gate->Release();
  w.form->waitForIdle();
  QCOMPARE(w.chip.latchedWord(), Word(7074));

  QTest::keyClick(w.slider(), Qt::Key_End);
  w.form->waitForIdle();
  QTest::keyClick(w.slider(), Qt::Key_Left);
  w.form->waitForIdle();
  w.action("FineTuningAction")->trigger();
  w.form->waitForIdle();
  w.action("FineTuningAction")->trigger();
  w.form->waitForIdle();
  QCoreApplication::processEvents();
  QVERIFY2(!w.form->statusText().contains(QStringLiteral("Interner Fehler")), qPrintable(w.form->statusText()));
  QCOMPARE(w.chip.latchedWord(), Word(29999));
  QCOMPARE(w.chip.latchCount(), 6);
  QVERIFY(w.chip.faults().empty());

  w.action("RemoteAction")->trigger();
  auto client = w.Connect();
  client->Send("F 10136000\nf\n");
  QCOMPARE(client->Read(16), std::string("RPRT 0\n10136000\n"));
  QCOMPARE(w.chip.latchedWord(), Word(10136));
}

QTEST_MAIN(Form1MenuTest)
#include "Form1MenuTest.moc"
