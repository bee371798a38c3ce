// The window with its rigctld server (--listen), in-process on the offscreen
// platform: plain sockets on loopback set and read the frequency while the
// test turns the event loop. A remote set moves the slider as a key press
// does, `f` reads the slider, and a set is answered when its transfer has
// ended or a newer request took its place. Where the order matters a gate
// in the port holds a transfer until the test lets go.

#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "GatedPort.h"
#include "LoopbackClient.h"
#include "QtEventLoopTurn.h"
#include "chip/ProgrammingWord.h"
#include "link/RecordingPort.h"
#include "link/Ics307Emulator.h"
#include "chip/FindDividers.h"
#include "chip/TunedRequest.h"
#include "qt/Form1.h"
#include "gui/RemoteControl.h"
#include "qt/QtPoster.h"
#include "QtText.h"
#include "gui/StatusTexts.h"

using namespace ics307;
using namespace ics307::testing;

class Form1RemoteTest : public QObject {
  Q_OBJECT

 private slots:
  void aRemoteSetMovesTheSliderAsAKeyDoesAndIsAnsweredOnceSent();
  void aSetThatLeavesTheWordAsItIsSendsNothing();
  void withFineTuningTheHzGoToTheFineSearch();
  void refusedValuesLeaveTheSliderAndTheChipAlone_data();
  void refusedValuesLeaveTheSliderAndTheChipAlone();
  void fReadsWhatTheWindowLastAskedFor();
  void theStatusLineCountsTheClients();
  void whileATransferIsHeldReadsAreAnsweredAndNewerSetsReplaceTheWaitingOne();
  void aKeyPressReplacesAWaitingRemoteSet();
  void aFailedTransferIsAnsweredWithAnIoError();
};

namespace {

std::uint32_t WordFor(int khz) { return WordValue(MakeProgrammingWord(FindDividers(khz))); }
std::optional<std::uint32_t> Word(int khz) { return WordFor(khz); }

// The window on the emulated chip behind a gate, with its remote control
// listening on a free loopback port.
struct RemoteWindow {
  RemoteWindow() : recorder(&chip), gate(recorder) {
    ListenAddress any;
    any.port = 0;
    std::string error;
    listening = remote.Listen(any, &error);
    Form1Setup setup;
    setup.readBack = [this] { return chip.ReadBack(); };
    setup.slowTransfer = std::chrono::minutes(10);
    form = std::make_unique<Form1>(gate, setup);
    remote.Attach(form->remoteTuning());
    form->waitForIdle();
  }
  ~RemoteWindow() { gate.Release(); }

  std::unique_ptr<LoopbackClient> Connect() const {
    return std::make_unique<LoopbackClient>(remote.address().port);
  }
  QScrollBar* slider() const { return form->findChild<QScrollBar*>(QStringLiteral("HScroll1")); }
  QString text(const char* name) const {
    return form->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
  }
  QString remoteLine() const { return form->statusText().section(QLatin1Char('\n'), 0, 0); }
  QString note(int clients) const { return Q(RemoteControlText(remote.address().Text(), clients)); }
  // Holds the next transfer at its first line operation.
  void HoldNextTransfer(LoopbackClient& client, const std::string& line) {
    gate.Arm();
    client.Send(line);
    QVERIFY(client.SpinUntil([&] { return remote.target().pendingSets() > 0; }));
    gate.WaitUntilHeld();
  }

  QtEventLoopTurn turn;  // the server answers while a client waits
  Ics307Emulator chip;
  RecordingPort recorder;
  GatedPort gate;
  QtPoster windowPoster;  // outlives the remote control, which posts through it
  RemoteControl remote{windowPoster};
  bool listening = false;
  std::unique_ptr<Form1> form;
};

}  // namespace

void Form1RemoteTest::aRemoteSetMovesTheSliderAsAKeyDoesAndIsAnsweredOnceSent() {
  RemoteWindow w;
  QVERIFY(w.listening);
  auto client = w.Connect();
  client->Send("F 3500000\nf\n");
  QCOMPARE(QString::fromStdString(client->Read(15)), QStringLiteral("RPRT 0\n3500000\n"));
  QCOMPARE(w.slider()->value(), 3500);
  QCOMPARE(w.text("Text1"), QStringLiteral("3500"));
  QCOMPARE(w.text("Text2"), QStringLiteral(" 3500"));
  QCOMPARE(w.chip.latchedWord(), Word(3500));
  QCOMPARE(w.chip.latchCount(), 1);
  QCOMPARE(w.remoteLine(), w.note(1));
  QVERIFY2(w.form->statusText().endsWith(Q(EmulatedChipText(35000, false))),
           qPrintable(w.form->statusText()));
}

// Radio programs repeat their sets: one whose word the chip has already is
// answered at once and sends nothing, but `f` reads it as sent. The
// window's own keys keep their rule: every change sends the word.
void Form1RemoteTest::aSetThatLeavesTheWordAsItIsSendsNothing() {
  RemoteWindow w;
  auto client = w.Connect();
  client->Send("F 7074000\n");
  QCOMPARE(client->Read(7), std::string("RPRT 0\n"));
  client->Send("\\set_freq VFOA 7074000.000000\nF 7074400\nf\n");
  QCOMPARE(client->Read(22), std::string("RPRT 0\nRPRT 0\n7074400\n"));
  w.form->waitForIdle();
  QCOMPARE(w.chip.latchCount(), 1);
  QCOMPARE(w.chip.latchedWord(), Word(7074));
  QCOMPARE(w.slider()->value(), 7074);
  QTest::keyClick(w.slider(), Qt::Key_Right);
  w.form->waitForIdle();
  QTest::keyClick(w.slider(), Qt::Key_Left);
  w.form->waitForIdle();
  QCOMPARE(w.chip.latchCount(), 3);
  QCOMPARE(w.chip.latchedWord(), Word(7074));
}

// "Feinabstimmung": the Hz of a set go to the fine search as they are; the
// slider shows the nearest kHz, the requested readout the Hz.
void Form1RemoteTest::withFineTuningTheHzGoToTheFineSearch() {
  RemoteWindow w;
  w.form->findChild<QAction*>(QStringLiteral("FineTuningAction"))->trigger();
  auto client = w.Connect();
  client->Send("F 7074501\nf\n");
  QCOMPARE(client->Read(15), std::string("RPRT 0\n7074501\n"));
  QCOMPARE(w.slider()->value(), 7075);
  QCOMPARE(w.text("Text1"), QStringLiteral("7074.501"));
  const DividerSetting fine = Tune(Hz(7074501), TuningMode{chip::kReferenceKHz, true}).setting;
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordValue(MakeProgrammingWord(fine))));
  client->Send("F 1999999\nf\n");
  QCOMPARE(client->Read(16), std::string("RPRT -1\n7074501\n"));
}

void Form1RemoteTest::refusedValuesLeaveTheSliderAndTheChipAlone_data() {
  QTest::addColumn<QString>("line");
  QTest::newRow("below the range") << "F 1999499";
  QTest::newRow("above the range") << "F 30000501";
  QTest::newRow("negative") << "F -7074000";
  QTest::newRow("nan") << "F nan";
  QTest::newRow("unit") << "F 7074000Hz";
  QTest::newRow("other VFO") << "F VFOB 7074000";
  QTest::newRow("no value") << "F";
}

void Form1RemoteTest::refusedValuesLeaveTheSliderAndTheChipAlone() {
  QFETCH(QString, line);
  RemoteWindow w;
  auto client = w.Connect();
  client->Send("F 3500000\n");
  QCOMPARE(client->Read(7), std::string("RPRT 0\n"));
  client->Send(line.toStdString() + "\nf\n");
  QCOMPARE(client->Read(16), std::string("RPRT -1\n3500000\n"));
  QCOMPARE(w.slider()->value(), 3500);
  QCOMPARE(w.text("Text1"), QStringLiteral("3500"));
  w.form->waitForIdle();
  QCOMPARE(w.chip.latchCount(), 1);
}

// `f` reads the newest remote set as sent, or the user's change after it.
// The window starts with nothing sent: the first read programs the start
// frequency (f1 as the window first shows it, without a settings file),
// moves the slider there, says so, and answers it.
void Form1RemoteTest::fReadsWhatTheWindowLastAskedFor() {
  RemoteWindow w;
  auto client = w.Connect();
  client->Send("f\n");
  QCOMPARE(client->Read(8), std::string("3500000\n"));
  QCOMPARE(w.slider()->value(), 3500);
  QCOMPARE(w.text("Text1"), QStringLiteral("3500"));
  QVERIFY2(w.form->statusText().contains(Q(RemoteStartText(KHz(3500)))), qPrintable(w.form->statusText()));
  w.form->waitForIdle();
  QCOMPARE(w.chip.latchedWord(), Word(3500));
  client->Send("F 7074500\nf\n");
  QCOMPARE(client->Read(15), std::string("RPRT 0\n7074500\n"));
  QCOMPARE(w.slider()->value(), 7074);
  QTest::keyClick(w.slider(), Qt::Key_End);
  client->Send("f\n");
  QCOMPARE(client->Read(9), std::string("30000000\n"));
  QTest::keyClick(w.slider(), Qt::Key_Left);
  client->Send("f\n");
  QCOMPARE(client->Read(9), std::string("29999000\n"));
}

void Form1RemoteTest::theStatusLineCountsTheClients() {
  RemoteWindow w;
  QCOMPARE(w.remoteLine(), w.note(0));
  QVERIFY(w.note(0).startsWith(QStringLiteral("Fernsteuerung an 127.0.0.1:")));
  QVERIFY(w.note(0).endsWith(QStringLiteral(", keine Verbindung")));
  QVERIFY(w.note(2).endsWith(QStringLiteral(", 2 Verbindungen")));
  auto first = w.Connect();
  auto second = w.Connect();
  QVERIFY(first->SpinUntil([&] { return w.remoteLine() == w.note(2); }));
  second->Send("q\n");
  QCOMPARE(second->ReadUntilClosed(), std::string("RPRT 0\n"));
  QVERIFY(first->SpinUntil([&] { return w.remoteLine() == w.note(1); }));
  QCOMPARE(w.remoteLine(), w.note(1));
  QVERIFY(w.note(1).endsWith(QStringLiteral(", 1 Verbindung")));
}

// One client's transfer is held. Another client reads at once, and `f`
// already tells the new slider value; two more sets follow, each taken
// before the next is sent (their value shows in `f`), and the newer one
// replaces the one waiting, whose client hears at once. Then the chip gets
// the held word and the last one only.
void Form1RemoteTest::whileATransferIsHeldReadsAreAnsweredAndNewerSetsReplaceTheWaitingOne() {
  RemoteWindow w;
  auto held = w.Connect();
  auto reader = w.Connect();
  auto second = w.Connect();
  auto third = w.Connect();
  w.HoldNextTransfer(*held, "F 3500000\n");

  reader->Send("f\nm\n");
  QCOMPARE(reader->Read(17), std::string("3500000\nUSB\n3000\n"));
  second->Send("F 7074000\n");
  QVERIFY(reader->SpinUntil([&] { return w.slider()->value() == 7074; }));
  third->Send("F 14074000\n");
  QCOMPARE(second->Read(7), std::string("RPRT 0\n"));
  QCOMPARE(w.slider()->value(), 14074);
  QCOMPARE(held->TakeReceived(), std::string(""));
  QCOMPARE(third->TakeReceived(), std::string(""));
  QCOMPARE(w.chip.latchCount(), 0);

  w.gate.Release();
  QCOMPARE(held->Read(7), std::string("RPRT 0\n"));
  QCOMPARE(third->Read(7), std::string("RPRT 0\n"));
  QCOMPARE(w.chip.latchCount(), 2);
  QCOMPARE(w.chip.latchedWord(), Word(14074));
  QVERIFY(w.chip.faults().empty());
}

// A key press replaces a remote set that waits behind a held transfer:
// that client is answered once the key's transfer has ended, and the chip
// ends on the key's value.
void Form1RemoteTest::aKeyPressReplacesAWaitingRemoteSet() {
  RemoteWindow w;
  auto held = w.Connect();
  auto waiting = w.Connect();
  w.HoldNextTransfer(*held, "F 3500000\n");
  waiting->Send("F 7074000\n");
  QVERIFY(waiting->SpinUntil([&] { return w.slider()->value() == 7074; }));
  QTest::keyClick(w.slider(), Qt::Key_Right);
  QCOMPARE(waiting->TakeReceived(), std::string(""));

  w.gate.Release();
  QCOMPARE(held->Read(7), std::string("RPRT 0\n"));
  QCOMPARE(waiting->Read(7), std::string("RPRT 0\n"));
  QCOMPARE(w.chip.latchCount(), 2);
  QCOMPARE(w.chip.latchedWord(), Word(7075));
  waiting->Send("f\n");
  QCOMPARE(waiting->Read(8), std::string("7075000\n"));
}

// The 40th call of the transfer fails as a pulled adapter would: RPRT -6
// and the status line says so; the next set programs the chip.
void Form1RemoteTest::aFailedTransferIsAnsweredWithAnIoError() {
  RemoteWindow w;
  w.recorder.FailCall(40, LineFault::DeviceLost, "Input/output error");
  auto client = w.Connect();
  client->Send("F 7074000\n");
  QCOMPARE(client->Read(8), std::string("RPRT -6\n"));
  QVERIFY2(w.form->statusText().contains(Q(LineFaultText(LineFault::DeviceLost))),
           qPrintable(w.form->statusText()));
  QCOMPARE(w.chip.latchCount(), 0);
  client->Send("F 3500000\n");
  QCOMPARE(client->Read(7), std::string("RPRT 0\n"));
  QCOMPARE(w.chip.latchedWord(), Word(3500));
}

QTEST_MAIN(Form1RemoteTest)
#include "Form1RemoteTest.moc"
