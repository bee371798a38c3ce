// A port that fails: at opening, for good, or at any one operation of a
// transfer. The status line says so, the readouts are still computed, and
// the next retune tries the port again.

#include <stdexcept>

#include <QTest>

#include "WindowHarness.h"
#include "chip/ReadoutText.h"
#include "QtText.h"
#include "gui/StatusTexts.h"

using namespace ics307;
using namespace ics307::testing;

Q_DECLARE_METATYPE(ics307::LineFault)

namespace {

// The window without read-back, so the status line shows the port's state;
// like WindowOnChip it waits for the engine before a test looks.
struct PlainPortWindow {
  explicit PlainPortWindow(RecordingPort& p) {
    form = std::make_unique<Form1>(p, QuickTransfers());
    form->waitForIdle();
  }
  void idle() const { form->waitForIdle(); }
  QString text(const char* name) const {
    return form->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
  }
  QScrollBar* slider() const { return form->findChild<QScrollBar*>(QStringLiteral("HScroll1")); }
  std::unique_ptr<Form1> form;
};

// A port whose operations throw while `throwing` is set, as a backend with
// a bug might; the window must not let that escape into the event loop.
class ThrowingPort : public LinePort {
 public:
  bool throwing = false;
  LineStatus OPENCOM(std::string_view name) override { Check(); return chip.OPENCOM(name); }
  LineStatus TIMEINIT() override { Check(); return chip.TIMEINIT(); }
  LineStatus DELAY(double ms) override { Check(); return chip.DELAY(ms); }
  LineStatus TXD(int level) override { Check(); return chip.TXD(level); }
  LineStatus RTS(int level) override { Check(); return chip.RTS(level); }
  LineStatus DTR(int level) override { Check(); return chip.DTR(level); }
  Ics307Emulator chip;

 private:
  void Check() const {
    if (throwing) throw std::runtime_error("backend broke");
  }
};

QString Ready() { return Q(PortReadyText("COM1:")); }

// The status line's last line is the port's state; a notice may stand above it.
QString PortLine(const Form1& form) { return form.statusText().section(QLatin1Char('\n'), -1); }

}  // namespace

class Form1PortFaultTest : public QObject {
  Q_OBJECT

 private slots:
  void openFailureIsShownAndTheWindowGoesOn_data();
  void openFailureIsShownAndTheWindowGoesOn();
  void everyLineFaultHasItsOwnGermanText();
  void lostDeviceKeepsFailingUntilItIsBack();
  void failingTheKthOperationOfATransfer_data();
  void failingTheKthOperationOfATransfer();
  void anExceptionFromThePortIsShownNotThrown();
  void aPortNameWithControlCharactersIsShownInert();
  void thePresetButtonTriesAgainAfterAFailedTransfer();
};

void Form1PortFaultTest::openFailureIsShownAndTheWindowGoesOn_data() {
  QTest::addColumn<LineFault>("fault");
  QTest::addColumn<QString>("reason");
  QTest::addColumn<QString>("german");
  QTest::newRow("missing device") << LineFault::NoDevice << "No such file or directory"
                                  << "Gerät nicht vorhanden";
  QTest::newRow("no permission") << LineFault::PermissionDenied << "Permission denied"
                                 << "keine Berechtigung";
  QTest::newRow("in use") << LineFault::InUse << "Device or resource busy"
                          << "von einem anderen Programm belegt";
  QTest::newRow("system console") << LineFault::ConsoleRefused << "console"
                                  << "Systemkonsole";
  QTest::newRow("no modem lines") << LineFault::NoModemLines << "Inappropriate ioctl for device"
                                  << "keine Modem-Steuerleitungen";
}

void Form1PortFaultTest::openFailureIsShownAndTheWindowGoesOn() {
  QFETCH(LineFault, fault);
  QFETCH(QString, reason);
  QFETCH(QString, german);
  Ics307Emulator chip;
  RecordingPort port(&chip);
  port.FailCall(1, fault, reason.toStdString());
  PlainPortWindow w(port);
  w.form->show();

  const QString status = w.form->statusText();
  QVERIFY2(status.contains(QStringLiteral("Port „COM1:“ lässt sich nicht öffnen")), qPrintable(status));
  QVERIFY2(status.contains(german), qPrintable(status));
  QVERIFY2(status.contains(reason), qPrintable(status));
  QCOMPARE(w.text("Text1"), QStringLiteral(" "));

  // The port is back by the next retune: the chip is programmed and the
  // status line says the port is ready.
  QTest::mouseClick(w.form->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  w.idle();
  QCOMPARE(w.text("Text1"), QStringLiteral("3500"));
  QCOMPARE(w.text("Text2"), QStringLiteral(" 3500"));
  QCOMPARE(chip.latchedWord(), std::optional<std::uint32_t>(WordFor(3500)));
  QCOMPARE(w.form->statusText(), Ready());
}

void Form1PortFaultTest::everyLineFaultHasItsOwnGermanText() {
  const LineFault all[] = {LineFault::NoDevice,     LineFault::PermissionDenied,
                           LineFault::InUse,        LineFault::ConsoleRefused,
                           LineFault::NotASerialDevice,
                           LineFault::NoModemLines, LineFault::DeviceLost,
                           LineFault::NotOpen,      LineFault::InvalidArgument,
                           LineFault::Interrupted,
                           LineFault::Other};
  QStringList seen;
  for (LineFault f : all) {
    const QString text = Q(LineFaultText(f));
    QVERIFY2(!text.isEmpty(), LineFaultName(f));
    QVERIFY2(!seen.contains(text), qPrintable(text));
    seen << text;
  }
}

void Form1PortFaultTest::lostDeviceKeepsFailingUntilItIsBack() {
  Ics307Emulator chip;
  RecordingPort port(&chip);
  PlainPortWindow w(port);
  w.form->show();
  QCOMPARE(w.form->statusText(), Ready());

  port.FailCall(1, LineFault::DeviceLost, "Input/output error", /*sticky=*/true);
  QTest::mouseClick(w.form->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  w.idle();
  QCOMPARE(w.text("Text1"), QStringLiteral("3500"));
  QCOMPARE(w.text("Text2"), QStringLiteral(" 3500"));
  QCOMPARE(w.form->statusText(),
           QStringLiteral("Übertragung fehlgeschlagen bei DTR an Port „COM1:“: Gerät wurde "
                          "getrennt (Input/output error). Neuer Versuch bei der nächsten Änderung."));
  QCOMPARE(chip.latchCount(), 0);

  QTest::keyClick(w.slider(), Qt::Key_Right);  // still gone: still failing, still computed
  w.idle();
  QCOMPARE(w.text("Text1"), QStringLiteral("3501"));
  QVERIFY(w.form->statusText().startsWith(QStringLiteral("Übertragung fehlgeschlagen")));

  port.ClearFailure();
  QTest::mouseClick(w.form->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
  w.idle();
  QCOMPARE(w.text("Text1"), QStringLiteral("7000"));
  QCOMPARE(chip.latchedWord(), std::optional<std::uint32_t>(WordFor(7000)));
  QCOMPARE(w.form->statusText(), Ready());
}

void Form1PortFaultTest::failingTheKthOperationOfATransfer_data() {
  QTest::addColumn<int>("k");
  for (int k = 1; k <= static_cast<int>(kTransferCalls); ++k) {
    QTest::addRow("operation %d", k) << k;
  }
}

void Form1PortFaultTest::failingTheKthOperationOfATransfer() {
  QFETCH(int, k);
  Ics307Emulator chip;
  RecordingPort port(&chip);
  PlainPortWindow w(port);
  w.form->show();
  port.ClearCalls();

  port.FailCall(static_cast<std::size_t>(k), LineFault::DeviceLost, "Input/output error");
  QTest::keyClick(w.slider(), Qt::Key_Right);  // 2001
  w.idle();
  QCOMPARE(port.calls().size(), static_cast<std::size_t>(k));  // stopped at the failure
  const QString failedOp = QString::fromLatin1(LineOpName(port.calls().back().op));
  const QString status = PortLine(*w.form);
  QVERIFY2(status.startsWith(QStringLiteral("Übertragung fehlgeschlagen bei ") + failedOp),
           qPrintable(status));
  QVERIFY(status != Ready());
  QCOMPARE(w.text("Text1"), QStringLiteral("2001"));
  QCOMPARE(w.text("Text2"), QStringLiteral(" 2000"));

  // The fault has cleared: the next retune programs the chip.
  chip.ClearFaults();
  QTest::keyClick(w.slider(), Qt::Key_PageUp);  // 2011
  w.idle();
  QCOMPARE(PortLine(*w.form), Ready());
  QCOMPARE(chip.latchedWord(), std::optional<std::uint32_t>(WordFor(2011)));
  QCOMPARE(w.text("Text1"), QStringLiteral("2011"));
  QCOMPARE(w.text("Text2"), QString::fromStdString(AchievedReadoutText(FindDividers(2011).OutputKHz)));
  // A transfer broken off with DTR low leaves bits in the chip's shift
  // register; they are pushed out ahead of the new word, which the chip
  // latches whole. The emulator counts those extra bits, nothing else.
  for (const ProtocolFault& f : chip.faults()) {
    QVERIFY2(f.kind == ProtocolFault::Kind::BitCount, f.detail.c_str());
  }
  chip.ClearFaults();
  QTest::keyClick(w.slider(), Qt::Key_Right);  // 2012: a clean frame again
  w.idle();
  QVERIFY(chip.faults().empty());
  QCOMPARE(chip.latchedWord(), std::optional<std::uint32_t>(WordFor(2012)));
}

void Form1PortFaultTest::anExceptionFromThePortIsShownNotThrown() {
  ThrowingPort port;
  port.throwing = true;
  Form1 form(port, QuickTransfers());  // the load, too, must not throw
  form.waitForIdle();
  QVERIFY(form.statusText().contains(QStringLiteral("Interner Fehler: backend broke")));
  form.show();
  auto* f1 = form.findChild<QPushButton*>(QStringLiteral("Command1"));
  QTest::mouseClick(f1, Qt::LeftButton);
  form.waitForIdle();
  QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("3500"));
  QVERIFY(form.statusText().contains(QStringLiteral("Interner Fehler: backend broke")));

  port.throwing = false;
  QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
  form.waitForIdle();
  QCOMPARE(port.chip.latchedWord(), std::optional<std::uint32_t>(WordFor(7000)));
  QCOMPARE(form.statusText(), Ready());
}

// The port's name comes from the command line; an escape sequence or a byte
// that is not UTF-8 in it is shown as \xNN, never passed on as it is.
void Form1PortFaultTest::aPortNameWithControlCharactersIsShownInert() {
  Ics307Emulator chip;
  RecordingPort port(&chip);
  port.FailCall(1, LineFault::NoDevice, "No such file or directory");
  Form1Setup setup;
  setup.portName = [] { return std::string("/tmp/\x1b[2J\xE9"); };
  Form1 form(port, setup);
  form.waitForIdle();
  const QString status = form.statusText();
  QVERIFY2(status.contains(QStringLiteral("/tmp/\\x1B[2J\\xE9")), qPrintable(status));
  QVERIFY(!status.contains(QChar(0x1B)));
  QVERIFY(!status.contains(QChar(QChar::ReplacementCharacter)));
}

// The transfer of f1's preset fails; f1 again, with the slider already at
// that value, must try the port again and program the chip.
void Form1PortFaultTest::thePresetButtonTriesAgainAfterAFailedTransfer() {
  Ics307Emulator chip;
  RecordingPort port(&chip);
  PlainPortWindow w(port);
  w.form->show();
  auto* f1 = w.form->findChild<QPushButton*>(QStringLiteral("Command1"));
  port.FailCall(5, LineFault::DeviceLost, "Input/output error");
  QTest::mouseClick(f1, Qt::LeftButton);
  w.form->waitForIdle();
  QCOMPARE(w.slider()->value(), 3500);
  QVERIFY(w.form->statusText().startsWith(QStringLiteral("Übertragung fehlgeschlagen")));
  QCOMPARE(chip.latchCount(), 0);

  port.ClearCalls();
  QTest::mouseClick(f1, Qt::LeftButton);
  w.form->waitForIdle();
  QCOMPARE(port.calls().size(), kTransferCalls);
  QCOMPARE(chip.latchedWord(), std::optional<std::uint32_t>(WordFor(3500)));
  QCOMPARE(w.form->statusText(), Ready());
}

QTEST_MAIN(Form1PortFaultTest)
#include "Form1PortFaultTest.moc"
