// The window on the real serial backend, on a pseudo-terminal that the
// modem-line interposer (preloaded by ctest) gives RTS, DTR and TXD. The line
// settings it logs are replayed into the chip emulator with their real
// timing, so this checks what would reach a chip on a serial port. With a
// latency per line setting the interposer stands for a USB adapter.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "GatedPort.h"
#include "LineLog.h"
#include "LineSettingsMade.h"
#include "FakeModemLines.h"
#include "PortWatch.h"
#include "WatchedPort.h"
#include "link/Ics307Emulator.h"
#include "link/LineTransfer.h"
#include "chip/ProgrammingWord.h"
#include "serial/SerialLinePort.h"
#include "chip/FindDividers.h"
#include "qt/Form1.h"
#include "QtText.h"
#include "gui/StatusTexts.h"

using namespace ics307;
using namespace ics307::testing;

class Form1SerialLinesTest : public QObject {
  Q_OBJECT

 private slots:
  void programsTheChipAndRecoversWhenTheLinesComeBack();
  void failingALineSettingIsShownAndTheNextRetuneProgramsTheChip_data();
  void failingALineSettingIsShownAndTheNextRetuneProgramsTheChip();
  void burstOfKeysThroughASlowAdapterEndsOnTheLastValue();
  void keysDuringAHeldTransferCollapseIntoOneMoreTransfer();
};

namespace {

// The port's state is the status line's last line; a notice may stand above it.
QString PortLine(const Form1& form) { return form.statusText().section(QLatin1Char('\n'), -1); }

// The window as the program builds it on a serial port, naming the device
// it opened. The texts compared are those after a quick transfer, so a busy
// test machine must not add the note of a slow one.
Form1Setup NamedAfter(const SerialLinePort& port) {
  Form1Setup setup;
  setup.portName = [&port] { return port.device(); };
  setup.slowTransfer = std::chrono::minutes(10);
  return setup;
}

// The window owns its serial port, as in the program, so the port is opened
// and closed on the engine's thread; `port` stays a view of it.
struct SerialWindow {
  explicit SerialWindow(const std::string& device)
      : SerialWindow(std::make_unique<SerialLinePort>(device)) {}
  explicit SerialWindow(std::unique_ptr<SerialLinePort> owned)
      : port(*owned), form(std::move(owned), NamedAfter(port)) {
    form.waitForIdle();
  }
  const SerialLinePort& port;
  Form1 form;
};

using Latches = LineLog::Latches;
Latches ReplayLatches(const LineLog& log) { return log.ReplayIntoFreshChip(); }

std::uint32_t WordFor(int request) { return WordValue(MakeProgrammingWord(FindDividers(request))); }

// True when `words` are words of `requests` taken in their order (a request
// may be left out, as a newer one replaced it before it was sent).
bool InRequestOrder(const std::vector<std::uint32_t>& words, int first, int last) {
  int next = first;
  for (std::uint32_t word : words) {
    while (next <= last && WordFor(next) != word) ++next;
    if (next > last) return false;
  }
  return true;
}

// A serial port the window owns, wrapped so the test sees every call and its thread.
std::unique_ptr<LinePort> Watched(const std::string& device, std::shared_ptr<PortWatch> watch,
                                  const SerialLinePort** view) {
  auto serial = std::make_unique<SerialLinePort>(device);
  *view = serial.get();
  return std::make_unique<WatchedPort>(std::move(serial), std::move(watch));
}

}  // namespace

void Form1SerialLinesTest::programsTheChipAndRecoversWhenTheLinesComeBack() {
  FakeModemLines lines;
  QVERIFY(lines.ok());
  lines.Apply();
  const QString device = QString::fromStdString(lines.device());

  SerialWindow w(lines.device());
  Form1& form = w.form;
  form.show();
  QCOMPARE(form.statusText(), Q(PortReadyText(U(device))));

  QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  form.waitForIdle();
  QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("Text2"))->text(), QStringLiteral(" 3500"));
  QCOMPARE(form.statusText(), Q(PortReadyText(U(device))));
  {
    Ics307Emulator chip;
    lines.TakeLog().ReplayInto(chip);
    QCOMPARE(chip.latchCount(), 1);
    QCOMPARE(chip.latchedWord(), std::optional<std::uint32_t>(WordValue({0x38, 0x06, 0x8A})));
    QVERIFY(chip.faults().empty());
  }

  // The lines go away (the interposer lets go of the device): the transfer
  // fails, the window says so and still computes its readouts.
  FakeModemLines::Detach();
  QTest::keyClick(form.findChild<QScrollBar*>(QStringLiteral("HScroll1")), Qt::Key_Right);
  form.waitForIdle();
  QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("3501"));
  QVERIFY2(form.statusText().startsWith(QStringLiteral("Übertragung fehlgeschlagen")),
           qPrintable(form.statusText()));
  QVERIFY2(form.statusText().contains(Q(LineFaultText(LineFault::NoModemLines))),
           qPrintable(form.statusText()));

  // They are back: the next retune reopens the port and programs the chip.
  lines.Attach();
  (void)lines.TakeLog();
  QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
  form.waitForIdle();
  QCOMPARE(form.statusText(), Q(PortReadyText(U(device))));
  {
    Ics307Emulator chip;
    lines.TakeLog().ReplayInto(chip);
    QCOMPARE(chip.latchedWord(), std::optional<std::uint32_t>(WordValue({0x38, 0x06, 0x84})));
    QVERIFY(chip.faults().empty());
  }
}

// Every line setting the first transfer after the open really makes: the
// port skips those that ask for the level a line already has.
void Form1SerialLinesTest::failingALineSettingIsShownAndTheNextRetuneProgramsTheChip_data() {
  QTest::addColumn<int>("k");
  const int made = LineSettingsMade(TransferCalls(2001));
  QVERIFY(made > 3 && made < kLineSettingsPerTransfer);
  for (int k = 1; k <= made; ++k) QTest::addRow("setting %d", k) << k;
}

// The k-th line setting of a transfer fails with EIO, as when the adapter is
// pulled out: the window must say so and never claim success, the chip must
// not latch a word from the broken transfer, and once the fault has cleared
// the next retune must program the chip.
void Form1SerialLinesTest::failingALineSettingIsShownAndTheNextRetuneProgramsTheChip() {
  QFETCH(int, k);
  FakeModemLines lines;
  QVERIFY(lines.ok());
  lines.Apply(k);
  const QString device = QString::fromStdString(lines.device());

  SerialWindow w(lines.device());
  Form1& form = w.form;
  form.show();
  auto* slider = form.findChild<QScrollBar*>(QStringLiteral("HScroll1"));

  QTest::keyClick(slider, Qt::Key_Right);  // 2001
  form.waitForIdle();
  QVERIFY2(PortLine(form).startsWith(QStringLiteral("Übertragung fehlgeschlagen")),
           qPrintable(form.statusText()));
  QVERIFY2(PortLine(form).contains(Q(LineFaultText(LineFault::DeviceLost))),
           qPrintable(form.statusText()));
  QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("Text2"))->text(), QStringLiteral(" 2000"));
  {
    Ics307Emulator chip;
    lines.TakeLog().ReplayInto(chip);
    QCOMPARE(chip.latchCount(), 0);
  }

  lines.Apply();
  QTest::keyClick(slider, Qt::Key_PageUp);  // 2011
  form.waitForIdle();
  QCOMPARE(PortLine(form), Q(PortReadyText(U(device))));
  {
    Ics307Emulator chip;
    lines.TakeLog().ReplayInto(chip);
    QCOMPARE(chip.latchCount(), 1);
    QCOMPARE(chip.latchedWord(),
             std::optional<std::uint32_t>(WordValue(MakeProgrammingWord(FindDividers(2011)))));
  }
}

// 30 Right keys in a row on a port whose every line change takes 1 ms, as
// through an FTDI adapter on Linux: the chip ends on the last value, every
// word it latched on the way is whole and one of the values in their order,
// only real level changes reached the lines, and one thread alone drove the port.
void Form1SerialLinesTest::burstOfKeysThroughASlowAdapterEndsOnTheLastValue() {
  FakeModemLines lines;
  QVERIFY(lines.ok());
  lines.Apply(0, 1000);
  auto watch = std::make_shared<PortWatch>();
  const SerialLinePort* serial = nullptr;
  {
    std::unique_ptr<LinePort> port = Watched(lines.device(), watch, &serial);
    Form1 form(std::move(port), NamedAfter(*serial));
    form.waitForIdle();
    (void)lines.TakeLog();
    form.show();
    auto* slider = form.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    for (int i = 0; i < 30; ++i) QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(slider->value(), 2030);
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("2030"));
    form.waitForIdle();
    QCOMPARE(PortLine(form), Q(PortReadyText(lines.device())));
  }
  const LineLog log = lines.TakeLog();
  QCOMPARE(log.malformedLines(), 0);
  const Latches latches = ReplayLatches(log);
  QVERIFY(!latches.faulty);
  QVERIFY(!latches.words.empty());
  QCOMPARE(latches.words.back(), WordFor(2030));
  QVERIFY(InRequestOrder(latches.words, 2001, 2030));
  QVERIFY(log.ShortestSetupNs() >= 100'000);
  // Only real level changes (and the first setting of each line) were made.
  QCOMPARE(static_cast<int>(log.events().size()), LineSettingsMade(watch->calls()));
  const auto threads = watch->callingThreads();
  QCOMPARE(threads.size(), std::size_t{1});
  QVERIFY(*threads.begin() != std::this_thread::get_id());
  QCOMPARE(watch->destroyedOn(), std::optional<std::thread::id>(*threads.begin()));
}

// The first transfer is held at its first line operation while 29 more Right
// keys arrive: exactly one more transfer follows, with the last value.
void Form1SerialLinesTest::keysDuringAHeldTransferCollapseIntoOneMoreTransfer() {
  FakeModemLines lines;
  QVERIFY(lines.ok());
  lines.Apply(0, 1000);
  auto watch = std::make_shared<PortWatch>();
  const SerialLinePort* serial = nullptr;
  auto gated = std::make_unique<GatedPort>(Watched(lines.device(), watch, &serial));
  GatedPort& gate = *gated;
  Form1 form(std::move(gated), NamedAfter(*serial));
  const GatedPort::ReleaseAtExit release(gate);
  form.waitForIdle();
  (void)lines.TakeLog();
  auto* slider = form.findChild<QScrollBar*>(QStringLiteral("HScroll1"));

  gate.Arm();
  QTest::keyClick(slider, Qt::Key_Right);  // 2001
  gate.WaitUntilHeld();
  for (int i = 1; i < 30; ++i) QTest::keyClick(slider, Qt::Key_Right);
  QCOMPARE(slider->value(), 2030);
  gate.Release();
  form.waitForIdle();

  const Latches latches = ReplayLatches(lines.TakeLog());
  QVERIFY(!latches.faulty);
  QCOMPARE(latches.words, (std::vector<std::uint32_t>{WordFor(2001), WordFor(2030)}));
  QCOMPARE(PortLine(form), Q(PortReadyText(lines.device())));
}

QTEST_MAIN(Form1SerialLinesTest)
#include "Form1SerialLinesTest.moc"
