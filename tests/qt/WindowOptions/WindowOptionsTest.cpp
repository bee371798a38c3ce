/*
 * Checks the window's command-line parser with data-driven Qt tests. Each row's QStringList,
 * program name first, is turned into UTF-8 byte strings and run through
 * ics307::ParseWindowOptions. The result is then wrapped so that its error and help texts compare
 * as QStrings. Three table pairs cover the basic switches, the --reference-khz frequency and the
 * --listen address. An empty error text means the arguments were accepted, and each group also
 * checks that the help text names the options it covers.
 */
#include "gui/WindowOptions.h"

#include <QTest>

#include <string>
#include <vector>

using namespace ics307;

namespace {

// The options as the Qt harness compares them: texts as QStrings.
struct ParsedOptions : WindowOptions {
  // Copies the whole result first, then converts the two texts; the base's own std::string members
  // stay in place underneath.
  explicit ParsedOptions(const WindowOptions& options)
      : WindowOptions(options),
        error(QString::fromStdString(options.error)),
        helpText(QString::fromStdString(options.helpText)) {}
  // These hide the base's error and helpText, so o.error and o.helpText in the slots below are the
  // QString copies.
  QString error;
  QString helpText;
};

// Shares the library function's name but takes a QStringList; the qualified call below reaches the
// library's byte-string version rather than this wrapper.
ParsedOptions ParseWindowOptions(const QStringList& arguments) {
  std::vector<std::string> bytes;
  for (const QString& argument : arguments) bytes.push_back(argument.toStdString());
  return ParsedOptions(ics307::ParseWindowOptions(bytes));
}

}  // namespace

class WindowOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void parses_data();
  void parses();
  void referenceOption_data();
  void referenceOption();
  void parsesTheListenAddress_data();
  void parsesTheListenAddress();
};

void WindowOptionsTest::parses_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<bool>("simulate");
  QTest::addColumn<QString>("port");
  QTest::addColumn<QString>("statusFile");
  QTest::addColumn<bool>("quitWhenShown");
  QTest::addColumn<bool>("error");
  const QString p = QStringLiteral("ics307-window");
  // The program name p leads every list, as in argv, so the parser has to pass over it.
  QTest::newRow("nothing: COM1:") << QStringList{p} << false << "" << "" << false << false;
  QTest::newRow("--simulate") << QStringList{p, "--simulate"} << true << "" << "" << false << false;
  QTest::newRow("--port") << QStringList{p, "--port", "/dev/ttyUSB0"} << false << "/dev/ttyUSB0" << "" << false << false;
  QTest::newRow("--port=") << QStringList{p, "--port=COM7"} << false << "COM7" << "" << false << false;
  QTest::newRow("--status-file") << QStringList{p, "--simulate", "--status-file", "/tmp/s"} << true << "" << "/tmp/s" << false << false;
  // A missing or empty device after --port is an error, not an empty port.
  QTest::newRow("--port without device") << QStringList{p, "--port"} << false << "" << "" << false << true;
  QTest::newRow("--port empty") << QStringList{p, "--port="} << false << "" << "" << false << true;
  QTest::newRow("both") << QStringList{p, "--simulate", "--port", "/dev/pts/3"} << true << "/dev/pts/3" << "" << false << true;
  QTest::newRow("--quit-when-shown") << QStringList{p, "--simulate", "--quit-when-shown"} << true << "" << "" << true << false;
  // Unknown options and bare arguments are errors, so a device can only be given through --port.
  QTest::newRow("unknown option") << QStringList{p, "--baud", "9600"} << false << "" << "" << false << true;
  QTest::newRow("stray argument") << QStringList{p, "COM2:"} << false << "" << "" << false << true;
  // The toolkit's own options are left to QApplication.
  QTest::newRow("-platform offscreen") << QStringList{p, "-platform", "offscreen", "--simulate"} << true << "" << "" << false << false;
  // Both the --style=VALUE and the single-dash forms are passed over, and their separate values
  // such as offscreen or :1 are not taken as stray arguments.
  QTest::newRow("--style=Fusion -reverse") << QStringList{p, "--style=Fusion", "-reverse", "--port", "COM7"} << false << "COM7" << "" << false << false;
  QTest::newRow("-display :1") << QStringList{p, "-display", ":1", "--status-file", "/tmp/s"} << false << "" << "/tmp/s" << false << false;
}

void WindowOptionsTest::parses() {
  QFETCH(QStringList, args);
  QFETCH(bool, simulate);
  QFETCH(QString, port);
  QFETCH(QString, statusFile);
  QFETCH(bool, quitWhenShown);
  QFETCH(bool, error);
  const ParsedOptions o = ParseWindowOptions(args);
  // Errors are compared first; on an error row the other fields carry no expectation, so the slot
  // stops there.
  QCOMPARE(!o.error.isEmpty(), error);
  if (error) return;
  QCOMPARE(o.port.simulate, simulate);
  QCOMPARE(QString::fromStdString(o.port.device), port);
  QCOMPARE(QString::fromStdString(o.statusFile), statusFile);
  QCOMPARE(o.quitWhenShown, quitWhenShown);
  QVERIFY(o.helpText.contains(QStringLiteral("--simulate")));
  // The help text must have its placeholder filled in.
  QVERIFY2(!o.helpText.contains(QStringLiteral("<executable_name>")), qPrintable(o.helpText));
}

void WindowOptionsTest::referenceOption_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<double>("reference");  // 0: none given
  QTest::addColumn<QString>("error");     // part of the message; empty: accepted
  const QString p = QStringLiteral("ics307-window");
  QTest::newRow("none") << QStringList{p, "--simulate"} << 0.0 << "";
  QTest::newRow("20000.6") << QStringList{p, "--reference-khz", "20000.6"} << 20000.6 << "";
  QTest::newRow("5000") << QStringList{p, "--reference-khz=5000"} << 5000.0 << "";
  // The bounds 5000 and 27000 are themselves accepted, while 27000.5 and 4000, just outside them,
  // are refused.
  QTest::newRow("27000") << QStringList{p, "--reference-khz", "27000"} << 27000.0 << "";
  QTest::newRow("letters") << QStringList{p, "--reference-khz", "abc"} << 0.0
                           << "\"abc\" is not a plain decimal number of kHz; the chip's reference input takes 5000 to 27000 kHz";
  QTest::newRow("above") << QStringList{p, "--reference-khz", "27000.5"} << 0.0
                         << "\"27000.5\" kHz is outside the chip's reference input range 5000 to 27000 kHz";
  QTest::newRow("below") << QStringList{p, "--reference-khz", "4000"} << 0.0 << "\"4000\" kHz is outside";
  // A decimal comma is refused, and an empty value after = counts as not a number rather than as
  // no option.
  QTest::newRow("comma") << QStringList{p, "--reference-khz", "20000,6"} << 0.0 << "\"20000,6\"";
  QTest::newRow("empty") << QStringList{p, "--reference-khz="} << 0.0 << "\"\" is not a plain decimal";
}

void WindowOptionsTest::referenceOption() {
  QFETCH(QStringList, args);
  QFETCH(double, reference);
  QFETCH(QString, error);
  const ParsedOptions o = ParseWindowOptions(args);
  // An empty expected text passes contains trivially; the isEmpty comparison that follows is what
  // keeps accepted rows free of errors.
  QVERIFY2(o.error.contains(error), qPrintable(o.error));
  QCOMPARE(o.error.isEmpty(), error.isEmpty());
  // A reference of 0.0 in the table means no option given, so 0.0 can never be expected as a real
  // value.
  QCOMPARE(o.referenceKHz.has_value(), reference != 0.0);
  if (reference != 0.0) QCOMPARE(*o.referenceKHz, reference);
  // Unlike in parses, the help text is checked on error rows too.
  QVERIFY(o.helpText.contains(QStringLiteral("--reference-khz")));
}

void WindowOptionsTest::parsesTheListenAddress_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("listen");  // as ListenAddress::Text(); empty: not listening
  QTest::addColumn<QString>("error");   // a part of the message; empty: none
  const QString p = QStringLiteral("ics307-window");
  QTest::newRow("not given") << QStringList{p, "--simulate"} << "" << "";
  QTest::newRow("loopback") << QStringList{p, "--simulate", "--listen", "127.0.0.1:4532"}
                            << "127.0.0.1:4532" << "";
  QTest::newRow("every interface") << QStringList{p, "--listen=0.0.0.0:0"} << "0.0.0.0:0" << "";
  QTest::newRow("IPv6") << QStringList{p, "--listen", "[::1]:4533"} << "[::1]:4533" << "";
  QTest::newRow("localhost") << QStringList{p, "--listen", "localhost:4532"} << "127.0.0.1:4532"
                             << "";
  QTest::newRow("host name") << QStringList{p, "--listen", "example.org:4532"} << ""
                             << "--listen: \"example.org:4532\" is not HOST:PORT";
  QTest::newRow("no port") << QStringList{p, "--listen", "127.0.0.1"} << "" << "--listen: ";
  // 65536 is out of range, while port 0 is accepted, as the every-interface row shows.
  QTest::newRow("port too big") << QStringList{p, "--listen", "127.0.0.1:65536"} << ""
                                << "--listen: ";
  // IPv6 is only taken inside brackets.
  QTest::newRow("IPv6 without brackets") << QStringList{p, "--listen", "::1:4532"} << ""
                                         << "--listen: ";
  QTest::newRow("every interface, inet_aton's way") << QStringList{p, "--listen", "0:0"} << ""
                                                   << "--listen: \"0:0\" is not HOST:PORT";
  QTest::newRow("octal") << QStringList{p, "--listen", "0177.0.0.1:4532"} << ""
                         << "\"0177.0.0.1:4532\" is not";
  QTest::newRow("blank") << QStringList{p, "--listen", "127.0.0.1 :4532"} << ""
                         << "\"127.0.0.1 :4532\" is not";
  QTest::newRow("localhost in capitals")
      << QStringList{p, "--listen", "LocalHost:4532"} << "127.0.0.1:4532" << "";
  QTest::newRow("no value") << QStringList{p, "--listen"} << "" << "listen";
}

void WindowOptionsTest::parsesTheListenAddress() {
  QFETCH(QStringList, args);
  QFETCH(QString, listen);
  QFETCH(QString, error);
  const ParsedOptions o = ParseWindowOptions(args);
  QVERIFY2(o.error.contains(error), qPrintable(o.error));
  QCOMPARE(o.error.isEmpty(), error.isEmpty());
  QCOMPARE(o.listen.has_value(), !listen.isEmpty());
  if (o.listen) QCOMPARE(QString::fromStdString(o.listen->Text()), listen);
  QVERIFY(o.helpText.contains(QStringLiteral("--listen <HOST:PORT>")));
}

// Runs the slots under a QCoreApplication with no GUI; the moc include supplies the Q_OBJECT code
// for a class defined in this .cpp.
QTEST_GUILESS_MAIN(WindowOptionsTest)
#include "WindowOptionsTest.moc"
