// The ics307-window program with --listen, offscreen, driven by Hamlib's own
// client (`rigctl -m 2`) and plain sockets, on the emulated chip and on a
// pseudo-terminal given slow modem lines by the interposer, whose log of
// line settings is replayed into the chip emulator. The window tells its
// port and chip through --status-file. No run here opens a real serial device.

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "BackgroundProcess.h"
#include "ChildProcess.h"
#include "FakeModemLines.h"
#include "LatchedWords.h"
#include "LineLog.h"
#include "LoopbackClient.h"
#include "WaitUntil.h"
#include "chip/ProgrammingWord.h"
#include "link/Ics307Emulator.h"
#include "chip/FindDividers.h"

using namespace ics307;

class WindowListenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void hamlibsClientSetsAndReadsTheSliderOnTheEmulatedChip();
  void quickSetsThroughASlowAdapterEndOnTheLast();
  void anAddressInUseEndsTheProgramWithOne();
};

namespace {

std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  const std::size_t at = trimmed.rfind('\n');
  return trimmed.substr(at == std::string::npos ? 0 : at + 1);
}

// A running ics307-window --listen 127.0.0.1:0, offscreen, writing its
// status line to a file, with a settings folder of its own: nothing stored,
// so it starts on f1 as the window first shows it.
class ListeningWindow {
 public:
  ListeningWindow(const QString& statusFile, std::vector<std::string> args,
                  ChildProcess::Environment env = {})
      : statusFile_(statusFile),
        process_(Command(statusFile, std::move(args)), Isolated(statusFile, env)) {}

  // The status line as last written whole. The window rewrites the file in
  // place on every change (a client coming or going is one), truncating it
  // first and ending the text with a line feed: a read in between finds it
  // empty or cut short, and is made again.
  QString status() const {
    QByteArray text;
    WaitUntil([&] {
      QFile f(statusFile_);
      if (!f.open(QIODevice::ReadOnly)) return true;  // not written yet
      text = f.readAll();
      return text.endsWith('\n');
    });
    return QString::fromUtf8(text).trimmed();
  }
  // Waits until the status line shows remote control and `part`; then the port is known.
  bool WaitFor(const QString& part) {
    static const QRegularExpression listening(QStringLiteral("Fernsteuerung an 127\\.0\\.0\\.1:(\\d+)"));
    return WaitUntil([&] {
      const QString text = status();
      const QRegularExpressionMatch m = listening.match(text);
      if (m.hasMatch()) port_ = static_cast<std::uint16_t>(m.captured(1).toUInt());
      return m.hasMatch() && text.contains(part);
    });
  }
  std::uint16_t port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  ChildProcess::Result Stop() { return process_.Stop(SIGTERM); }

 private:
  static std::vector<std::string> Command(const QString& statusFile, std::vector<std::string> args) {
    args.insert(args.begin(), {ICS307_WINDOW_BINARY, "--listen", "127.0.0.1:0", "--status-file",
                               statusFile.toStdString()});
    return args;
  }
  static ChildProcess::Environment Isolated(const QString& statusFile, ChildProcess::Environment env) {
    env.emplace_back("QT_QPA_PLATFORM", "offscreen");
    env.emplace_back("XDG_CONFIG_HOME", (statusFile + QStringLiteral("-config")).toStdString());
    return env;
  }

  QString statusFile_;
  BackgroundProcess process_;
  std::uint16_t port_ = 0;
};

std::optional<std::string> gRigctl;
QTemporaryDir* gDir = nullptr;

// One run of Hamlib's client: the connect sequence, the commands, then q.
ChildProcess::Result Rigctl(const ListeningWindow& window, std::vector<std::string> commands) {
  commands.insert(commands.begin(), {*gRigctl, "-m", "2", "-r", window.address()});
  return ChildProcess::Run(commands);
}

// What a fresh client reads with `f`; within one run rigctl answers from its cache.
std::string ReadBack(const ListeningWindow& window) { return LastLine(Rigctl(window, {"f"}).out); }

QString FreshStatusFile() {
  static int count = 0;
  return gDir->filePath(QStringLiteral("status-%1").arg(++count));
}

}  // namespace

void WindowListenTest::initTestCase() {
  static QTemporaryDir dir;
  QVERIFY(dir.isValid());
  gDir = &dir;
  gRigctl = FindOnPath("rigctl");
}

struct SetRow {
  const char* hertz;
  const char* readBack;  // what `f` reads afterwards: the Hz as sent
  bool refused;          // rigctl prints the error; nothing moves
};

// In order, against one window: each row starts from the one before. An idle
// client holds half a line all the while.
void WindowListenTest::hamlibsClientSetsAndReadsTheSliderOnTheEmulatedChip() {
  if (!gRigctl) QSKIP("Hamlib's rigctl is not installed (Debian: apt-get install libhamlib-utils)");
  ListeningWindow window(FreshStatusFile(), {"--simulate"});
  QVERIFY2(window.WaitFor(QStringLiteral("Emulierter Chip: noch nicht programmiert.")),
           qPrintable(window.status()));
  LoopbackClient idle(window.port());
  QVERIFY(idle.connected());
  idle.Send("F 70");

  // Nothing was sent at the start: the first read programs the start
  // frequency, f1 as the window first shows it, and answers that.
  QCOMPARE(ReadBack(window), std::string("3500000"));
  QVERIFY2(window.WaitFor(QStringLiteral("Start auf 3500 kHz.")), qPrintable(window.status()));
  QVERIFY2(window.WaitFor(QStringLiteral("Emulierter Chip: liefert 3500 kHz an CLK2.")),
           qPrintable(window.status()));
  const std::vector<SetRow> rows = {
      {"7074000", "7074000", false},       {"3500500", "3500500", false},
      {"3501500", "3501500", false},       {"14074000.4", "14074000", false},
      {"1000000", "14074000", true},       {"30000501", "14074000", true},
      {"nan", "14074000", true},           {"-7074000", "14074000", true},
      {"1999500", "1999500", false},       {"30000500", "30000500", false},
  };
  for (const SetRow& row : rows) {
    const ChildProcess::Result set = Rigctl(window, {"F", row.hertz});
    QVERIFY2(set.exitCode == 0, row.hertz);
    if (row.refused) {
      QVERIFY2(set.out.find("set_freq: error") != std::string::npos, set.out.c_str());
      QCOMPARE(LastLine(set.out), std::string("Invalid parameter"));
    } else {
      QVERIFY2(set.out.empty(), set.out.c_str());
    }
    QCOMPARE(ReadBack(window), std::string(row.readBack));
  }
  QVERIFY2(window.WaitFor(QStringLiteral("Emulierter Chip: liefert 30000 kHz an CLK2.")),
           qPrintable(window.status()));
  QVERIFY2(window.WaitFor(QStringLiteral(", 1 Verbindung\n")), qPrintable(window.status()));

  idle.Send("74000\nf\n");
  QCOMPARE(idle.Read(15), std::string("RPRT 0\n7074000\n"));
  idle.Send("F 7074000Hz\n\\dump_state\nq\n");
  const std::string rest = idle.ReadUntilClosed();
  QVERIFY2(rest.rfind("RPRT -1\n0\n2\n0\n", 0) == 0, rest.c_str());
  QVERIFY2(rest.size() > 8 && rest.substr(rest.size() - 7) == "RPRT 0\n", rest.c_str());
  QVERIFY2(window.WaitFor(QStringLiteral("Emulierter Chip: liefert 7074 kHz an CLK2.")),
           qPrintable(window.status()));
  QVERIFY2(window.WaitFor(QStringLiteral(", keine Verbindung\n")), qPrintable(window.status()));
  window.Stop();
}

// Through a slow adapter (1 ms per line change, a transfer of about 60 ms):
// while Hamlib's client's first set is sent, two more clients set, each
// taken before the next (a reader's `f` shows the slider moved), and then
// Hamlib's client sets a fourth. Everyone hears RPRT 0 and the chip latches
// whole words in the order asked, ending on the fourth.
void WindowListenTest::quickSetsThroughASlowAdapterEndOnTheLast() {
  if (!gRigctl) QSKIP("Hamlib's rigctl is not installed (Debian: apt-get install libhamlib-utils)");
  FakeModemLines port;
  QVERIFY(port.ok());
  ListeningWindow window(FreshStatusFile(), {"--port", port.device()},
                         port.Environment(ICS307_LINE_INTERPOSER, 0, 1000));
  QVERIFY2(window.WaitFor(QStringLiteral("offen und bereit.")), qPrintable(window.status()));
  // Hamlib's client reads the frequency as it connects: the first read
  // programs the start frequency. That transfer is over before the sets.
  QCOMPARE(ReadBack(window), std::string("3500000"));
  QVERIFY(WaitUntil([&] {
    Ics307Emulator started;
    return LineLog::Read(port.logPath()).ReplayLatches(started).size() == 1;
  }));
  port.TakeLog();
  LoopbackClient reader(window.port());
  const auto readSlider = [&reader] {
    reader.Send("f\n");
    return reader.ReadLine();
  };

  auto first = std::async(std::launch::async, [&] { return Rigctl(window, {"F", "7074000"}); });
  QVERIFY(WaitUntil([&] { return !LineLog::Read(port.logPath()).events().empty(); }));
  LoopbackClient second(window.port());
  LoopbackClient third(window.port());
  second.Send("F 3500000\n");
  QVERIFY(reader.SpinUntil([&] { return readSlider() == "3500000\n"; }));
  third.Send("F 10100000\n");
  QVERIFY(reader.SpinUntil([&] { return readSlider() == "10100000\n"; }));
  const ChildProcess::Result last = Rigctl(window, {"F", "14074000"});
  QCOMPARE(last.exitCode, 0);
  QVERIFY2(last.out.empty(), last.out.c_str());
  QCOMPARE(second.Read(7), std::string("RPRT 0\n"));
  QCOMPARE(third.Read(7), std::string("RPRT 0\n"));
  const ChildProcess::Result firstSet = first.get();
  QCOMPARE(firstSet.exitCode, 0);
  QVERIFY2(firstSet.out.empty(), firstSet.out.c_str());
  QCOMPARE(readSlider(), std::string("14074000\n"));

  const LineLog log = port.TakeLog();
  QCOMPARE(log.malformedLines(), 0);
  Ics307Emulator chip;
  const std::vector<std::uint32_t> latched = log.ReplayLatches(chip);
  QCOMPARE((std::set<std::uint32_t>{WordFor(7074), WordFor(3500), WordFor(10100), WordFor(14074)}.size()),
           std::size_t{4});
  QVERIFY(latched.size() >= 2);
  QCOMPARE(latched.front(), WordFor(7074));
  QCOMPARE(latched.back(), WordFor(14074));
  QVERIFY(InRequestOrder(latched, {7074, 3500, 10100, 14074}));
  QVERIFY(chip.faults().empty());
  QVERIFY(log.ShortestSetupNs() >= 100'000);
  // A transfer slowed to 1 ms per change may pass the 100 ms after which the
  // window notes how long it took: "offen und bereit. (Übertragung 109 ms)".
  static const QRegularExpression ready(
      QStringLiteral("offen und bereit\\.( \\(Übertragung \\d+ ms\\))?$"));
  QVERIFY2(ready.match(window.status()).hasMatch(), qPrintable(window.status()));
  window.Stop();
}

void WindowListenTest::anAddressInUseEndsTheProgramWithOne() {
  ListeningWindow first(FreshStatusFile(), {"--simulate"});
  QVERIFY2(first.WaitFor(QStringLiteral("Emulierter Chip")), qPrintable(first.status()));
  const QString statusFile = FreshStatusFile();
  const ChildProcess::Result second =
      ChildProcess::Run({ICS307_WINDOW_BINARY, "--simulate", "--listen", first.address(),
                         "--status-file", statusFile.toStdString()},
                        {{"QT_QPA_PLATFORM", "offscreen"}});
  QCOMPARE(second.exitCode, 1);
  QVERIFY2(second.err.find("ics307-window: cannot listen on " + first.address() + ": ") !=
               std::string::npos,
           second.err.c_str());
  // The status file is tried (an empty line) before anything else; the window
  // never came up to write a status into it.
  QFile written(statusFile);
  QVERIFY2(!written.open(QIODevice::ReadOnly) || written.readAll().trimmed().isEmpty(),
           "the window never came up");
  first.Stop();
}

QTEST_GUILESS_MAIN(WindowListenTest)
#include "WindowListenTest.moc"
