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

#include "LoopbackClient.h"
#include "PseudoTerminal.h"
#include "QtEventLoopTurn.h"
#include "QtText.h"
#include "panel/ConnectionChoices.h"
#include "panel/ConnectionTexts.h"
#include "panel/StatusTexts.h"
#include "remote/ListenAddress.h"
#include "settings/UserSettings.h"
#include "window/Form1.h"
#include "desk/RemoteControl.h"
#include "desk/WindowRemoteSwitch.h"
#include "window/QtPoster.h"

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
    remote.Attach(*form);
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

}  // namespace

void Form1MenuTest::initTestCase() { QVERIFY(pty_.ok()); }

void Form1MenuTest::theMenuHoldsThePortsAndTheRemoteControl() {
  MenuWindow w(pty_.slavePath());
  const QList<QAction*> actions = w.form->actions();
  QCOMPARE(actions.size(), 5);
  QCOMPARE(actions[0]->text(), QStringLiteral("Kalibrieren …"));
  QCOMPARE(actions[1]->text(), QStringLiteral("Feinabstimmung"));
  QVERIFY(actions[2]->isSeparator());
  QCOMPARE(actions[3], w.portMenu()->menuAction());
  QCOMPARE(actions[3]->text(), QStringLiteral("Serieller Anschluss"));
  QCOMPARE(actions[4], w.remoteAction());
  QCOMPARE(actions[4]->text(), QStringLiteral("Fernsteuerung (127.0.0.1:0)"));
  QVERIFY(actions[4]->isCheckable());
  QVERIFY(!actions[4]->isChecked());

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

QTEST_MAIN(Form1MenuTest)
#include "Form1MenuTest.moc"
