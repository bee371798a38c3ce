// The window's texts on their own: how a name from outside is shown.

#include <QTest>

#include <string>

#include "gui/StatusTexts.h"

using namespace ics307;

// Both groups are data-driven: each *_data slot fills a table, and its partner slot runs once per
// row, reading the columns with QFETCH.
class StatusTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void namesFromOutsideAreShownSafely_data();
  void namesFromOutsideAreShownSafely();
  void aPortThatWillNotOpenPointsAtTheLikelyCause_data();
  void aPortThatWillNotOpenPointsAtTheLikelyCause();
};

void StatusTextsTest::namesFromOutsideAreShownSafely_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shown");
  QTest::newRow("plain") << QByteArray("/dev/ttyUSB0") << "/dev/ttyUSB0";
  QTest::newRow("UTF-8 umlaut") << QByteArray("/dev/gerät") << "/dev/gerät";
  // A byte that is not part of valid UTF-8 comes out as a \xNN escape, while the valid multi-byte
  // umlaut in the row above passes through as it is.
  QTest::newRow("Latin-1 byte") << QByteArray("/tmp/port\xE9") << "/tmp/port\\xE9";
  QTest::newRow("terminal escape") << QByteArray("/tmp/\x1b[31mred") << "/tmp/\\x1B[31mred";
  QTest::newRow("line feed") << QByteArray("a\nb") << "a\\x0Ab";
  QTest::newRow("bidi override") << QByteArray("a\xE2\x80\xAE" "b") << "a\\u202Eb";
  // Two offending bytes in a row each get their own escape.
  QTest::newRow("escape and Latin-1") << QByteArray("\x1b\xE9") << "\\x1B\\xE9";
}

void StatusTextsTest::namesFromOutsideAreShownSafely() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);
  QCOMPARE(QString::fromStdString(ShownName(bytes.toStdString())), shown);
}

// The three causes users of serial tools lose most time to get a hint in the
// full text (the status line's tooltip); other faults get none.
void StatusTextsTest::aPortThatWillNotOpenPointsAtTheLikelyCause_data() {
  QTest::addColumn<int>("fault");
  QTest::addColumn<QString>("hint");  // a part of it; empty: no hint
  QTest::newRow("permission denied") << static_cast<int>(LineFault::PermissionDenied) << "dialout";
  QTest::newRow("in use") << static_cast<int>(LineFault::InUse) << "ModemManager";
  QTest::newRow("no such device") << static_cast<int>(LineFault::NoDevice) << "brltty";
  QTest::newRow("not a serial device") << static_cast<int>(LineFault::NotASerialDevice) << "";
  QTest::newRow("device lost") << static_cast<int>(LineFault::DeviceLost) << "";
}

void StatusTextsTest::aPortThatWillNotOpenPointsAtTheLikelyCause() {
  QFETCH(int, fault);
  QFETCH(QString, hint);
  // Only fault and reason feed the checks below; operation and port are filled in but not checked.
  LineError error;
  error.operation = "OPENCOM";
  error.port = "/dev/ttyUSB0";
  error.fault = static_cast<LineFault>(fault);
  error.reason = "the system's words";
  const QString text = QString::fromStdString(PortOpenFailedText("/dev/ttyUSB0", error));
  const QString hintText = QString::fromStdString(PortFaultHintText(error.fault));
  QVERIFY2(text.contains(QStringLiteral("the system's words")), qPrintable(text));
  // A hint exists exactly when the row names one, and then it must be the tail of the full text.
  QCOMPARE(hintText.isEmpty(), hint.isEmpty());
  if (!hint.isEmpty()) QVERIFY2(text.endsWith(hintText), qPrintable(text));
  // QString::contains with an empty string is true, so this check only bites for rows that expect
  // a hint.
  QVERIFY2(text.contains(hint), qPrintable(text));
}

QTEST_GUILESS_MAIN(StatusTextsTest)
#include "StatusTextsTest.moc"
