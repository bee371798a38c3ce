// The window on the real serial backend, pointed at a pseudo-terminal: a
// device that opens but has no RTS/DTR lines. The status line must say so
// and the window must go on computing its readouts. No real serial device is
// ever opened here.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "serial/SerialLinePort.h"
#include "chip/ReadoutText.h"
#include "qt/Form1.h"
#include "QtText.h"
#include "gui/StatusTexts.h"

using namespace ics307;
using namespace ics307::testing;

class Form1PseudoTerminalTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void pseudoTerminalHasNoModemLines();

 private:
  int master_ = -1;
  std::string slave_;
};

void Form1PseudoTerminalTest::initTestCase() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  QVERIFY(master_ >= 0);
  QVERIFY(grantpt(master_) == 0);
  QVERIFY(unlockpt(master_) == 0);
  const char* name = ptsname(master_);
  QVERIFY(name != nullptr);
  slave_ = name;
  QVERIFY(slave_.rfind("/dev/pts/", 0) == 0);  // never a /dev/ttyS*
}

void Form1PseudoTerminalTest::cleanupTestCase() {
  if (master_ >= 0) ::close(master_);
}

void Form1PseudoTerminalTest::pseudoTerminalHasNoModemLines() {
  // The window owns the port, as in the program: it is opened and closed on
  // the engine's thread.
  auto owned = std::make_unique<SerialLinePort>(slave_);
  const SerialLinePort& port = *owned;
  Form1Setup setup;
  setup.portName = [&port] { return port.device().empty() ? std::string("COM1:") : port.device(); };
  Form1 form(std::move(owned), setup);
  form.show();
  QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  form.waitForIdle();

  QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("3500"));
  QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("Text2"))->text(), QStringLiteral(" 3500"));
  const QString status = form.statusText();
  QVERIFY2(status != Q(PortReadyText(slave_)), qPrintable(status));
  QVERIFY2(status.contains(Q(LineFaultText(LineFault::NoModemLines))), qPrintable(status));
  QVERIFY2(status.contains(QString::fromStdString(slave_)), qPrintable(status));

  // Still no lines on the next try, and still no exception.
  QTest::keyClick(form.findChild<QScrollBar*>(QStringLiteral("HScroll1")), Qt::Key_Right);
  form.waitForIdle();
  QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("3501"));
  QVERIFY(form.statusText().contains(Q(LineFaultText(LineFault::NoModemLines))));
}

QTEST_MAIN(Form1PseudoTerminalTest)
#include "Form1PseudoTerminalTest.moc"
