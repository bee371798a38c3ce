// The status line under the controls: whatever the window has to say at
// once (a notice above a port failure, with a long /dev/serial/by-id/ name
// and the system's long words) must fit its band, 6885 x 660 twips, without
// a line cut off; the full text, with the system's own words and the whole
// port name, stays in the tooltip.

#include <chrono>
#include <variant>

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include "WindowHarness.h"
#include "QtText.h"
#include "gui/StatusTexts.h"

using namespace ics307;
using namespace ics307::testing;

Q_DECLARE_METATYPE(ics307::LineFault)

namespace {

const std::string kLongPort =
    "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D_0123456789-if00-port0";

// The longest words the system or this program give for each kind of fault.
struct Fault {
  LineFault fault;
  const char* reason;
};
const Fault kFaults[] = {
    {LineFault::NoDevice, "No such device or address"},
    {LineFault::PermissionDenied, "Permission denied"},
    {LineFault::InUse, "another program has locked the device (Resource temporarily unavailable)"},
    {LineFault::ConsoleRefused,
     "the device is the system console (or stands for it); a break on it can reach the kernel's "
     "SysRq handler, so it is not driven"},
    {LineFault::NotASerialDevice, "Too many levels of symbolic links"},
    {LineFault::NoModemLines, "Inappropriate ioctl for device"},
    {LineFault::DeviceLost, "Input/output error"},
    {LineFault::Other, "the device at this path changed while it was being opened, so it is not driven"},
};

enum class Notice { None, Vco, LongestRejection };

}  // namespace

class Form1StatusLineTest : public QObject {
  Q_OBJECT

 private slots:
  void everythingShownAtOnceFitsTheBand_data();
  void everythingShownAtOnceFitsTheBand();
  void theRemoteControlAndACalibratedReferenceStillFit();
  void theDialUnderAMappingStillFits();
};

void Form1StatusLineTest::everythingShownAtOnceFitsTheBand_data() {
  QTest::addColumn<LineFault>("fault");
  QTest::addColumn<QString>("reason");
  QTest::addColumn<bool>("atOpen");  // the port failed to open, else a transfer failed
  QTest::addColumn<int>("notice");
  for (const Fault& f : kFaults) {
    for (bool atOpen : {true, false}) {
      for (Notice n : {Notice::None, Notice::Vco, Notice::LongestRejection}) {
        if (atOpen && n == Notice::Vco) continue;  // a VCO notice comes with a transfer
        QTest::addRow("%s %s notice %d", LineFaultName(f.fault), atOpen ? "at open" : "in transfer",
                      int(n))
            << f.fault << QString::fromLatin1(f.reason) << atOpen << int(n);
      }
    }
  }
}

void Form1StatusLineTest::everythingShownAtOnceFitsTheBand() {
  QFETCH(LineFault, fault);
  QFETCH(QString, reason);
  QFETCH(bool, atOpen);
  QFETCH(int, notice);
  Ics307Emulator chip;
  RecordingPort port(&chip);
  Form1Setup setup;
  setup.portName = [] { return kLongPort; };
  setup.slowTransfer = std::chrono::minutes(10);  // no note on a slow machine
  if (atOpen) port.FailCall(1, fault, reason.toStdString(), /*sticky=*/true);
  Form1 form(port, setup);
  form.show();
  form.waitForIdle();
  auto* slider = form.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
  if (!atOpen) {
    port.FailCall(7, fault, reason.toStdString(), /*sticky=*/true);
    slider->setValue(notice == int(Notice::Vco) ? 2001 : 5000);
    form.waitForIdle();
  }
  if (notice == int(Notice::LongestRejection)) {
    form.findChild<QLineEdit*>(QStringLiteral("Text4"))->setText(QStringLiteral("99999999999999999999"));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
  }

  const auto* label = form.findChild<QLabel*>(QStringLiteral("StatusLine"));
  const QString full = form.statusText();
  QVERIFY2(full.contains(Q(LineFaultText(fault))), qPrintable(full));
  QVERIFY2(full.contains(reason), qPrintable(full));
  QVERIFY2(full.contains(QString::fromStdString(kLongPort)), qPrintable(full));
  QCOMPARE(label->toolTip(), full);

  // The line itself: what went wrong, in a few German words, all of it readable.
  const QString shown = label->text();
  QVERIFY2(shown.contains(Q(LineFaultText(fault))), qPrintable(shown));
  if (notice == int(Notice::Vco)) QVERIFY2(shown.contains(QStringLiteral("VCO")), qPrintable(shown));
  if (notice == int(Notice::LongestRejection)) {
    QVERIFY2(shown.contains(QStringLiteral("16 Bit")), qPrintable(shown));
  }
  const QRect band = label->contentsRect();
  const QRect needed = QFontMetrics(label->font())
                           .boundingRect(QRect(0, 0, band.width(), 10000),
                                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown);
  QVERIFY2(needed.width() <= band.width(),
           qPrintable(QStringLiteral("%1 px wide, the band %2: %3").arg(needed.width()).arg(band.width()).arg(shown)));
  QVERIFY2(needed.height() <= band.height(),
           qPrintable(QStringLiteral("%1 px high, the band %2: %3").arg(needed.height()).arg(band.height()).arg(shown)));
}

// The most the band can be asked to hold: the remote control with its
// clients, a calibrated reference, the longest refused preset and a failed
// transfer on a long port name.
void Form1StatusLineTest::theRemoteControlAndACalibratedReferenceStillFit() {
  Ics307Emulator chip;
  RecordingPort port(&chip);
  Form1Setup setup;
  setup.portName = [] { return kLongPort; };
  setup.slowTransfer = std::chrono::minutes(10);
  setup.reference = ReferenceChoice{20000.6, ReferenceSource::Stored, std::nullopt};
  Form1 form(port, setup);
  form.show();
  form.waitForIdle();
  form.remoteTuning().setRemoteNote(RemoteControlText("[2001:db8::1234:5678]:45320", 16));
  port.FailCall(7, LineFault::DeviceLost, "Input/output error", /*sticky=*/true);
  form.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(5000);
  form.waitForIdle();
  form.findChild<QLineEdit*>(QStringLiteral("Text4"))->setText(QStringLiteral("99999999999999999999"));
  QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);

  const auto* label = form.findChild<QLabel*>(QStringLiteral("StatusLine"));
  const QString shown = label->text();
  for (const QString& part : {QStringLiteral("Fernsteuerung"), QStringLiteral("Kalibrierte Referenz"),
                              QStringLiteral("16 Bit"), Q(LineFaultText(LineFault::DeviceLost))}) {
    QVERIFY2(shown.contains(part), qPrintable(shown));
  }
  const QRect band = label->contentsRect();
  const QRect needed = QFontMetrics(label->font())
                           .boundingRect(QRect(0, 0, band.width(), 10000),
                                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown);
  QVERIFY2(needed.height() <= band.height(),
           qPrintable(QStringLiteral("%1 px high, the band %2: %3").arg(needed.height()).arg(band.height()).arg(shown)));
  QVERIFY2(form.statusText().contains(QStringLiteral("Schieber bleibt bei 5000 kHz")),
           qPrintable(form.statusText()));
}

// The same with a dial mapping's line at its longest: fine tuning's dial
// to the Hz far above 2^31 Hz under the longest rule; the dial shares the
// remote control's line with the reference.
void Form1StatusLineTest::theDialUnderAMappingStillFits() {
  Ics307Emulator chip;
  RecordingPort port(&chip);
  Form1Setup setup;
  setup.portName = [] { return kLongPort; };
  setup.slowTransfer = std::chrono::minutes(10);
  setup.reference = ReferenceChoice{20000.6, ReferenceSource::Stored, std::nullopt};
  setup.mapping = std::get<DialMapping>(
      DialMapping::Make(*Multiplier::Of(1, 999), *Offset::Of(Hz(-29'999'999))));
  Form1 form(port, setup);
  form.show();
  form.waitForIdle();
  form.remoteTuning().setRemoteNote(RemoteControlText("[2001:db8::1234:5678]:45320", 16));
  form.findChild<QAction*>(QStringLiteral("FineTuningAction"))->trigger();
  port.FailCall(7, LineFault::DeviceLost, "Input/output error", /*sticky=*/true);
  auto* slider = form.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
  slider->setValue(slider->maximum() - 1);
  form.waitForIdle();
  form.findChild<QLineEdit*>(QStringLiteral("Text4"))->setText(QStringLiteral("99999999999999999999"));
  QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);

  const auto* label = form.findChild<QLabel*>(QStringLiteral("StatusLine"));
  const QString shown = label->text();
  // The remote control's line gives way most: "Fernsteu…indungen".
  for (const QString& part : {QStringLiteral("Fernsteu"), QStringLiteral("Kalibrierte Referenz"),
                              QStringLiteral("16 Bit"), Q(LineFaultText(LineFault::DeviceLost)),
                              QStringLiteral(" · Skala ")}) {
    QVERIFY2(shown.contains(part), qPrintable(shown));
  }
  const QRect band = label->contentsRect();
  const QRect needed = QFontMetrics(label->font())
                           .boundingRect(QRect(0, 0, band.width(), 10000),
                                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown);
  QVERIFY2(needed.height() <= band.height(),
           qPrintable(QStringLiteral("%1 px high, the band %2: %3").arg(needed.height()).arg(band.height()).arg(shown)));
  QVERIFY2(needed.width() <= band.width(),
           qPrintable(QStringLiteral("%1 px wide, the band %2: %3").arg(needed.width()).arg(band.width()).arg(shown)));
  QVERIFY2(form.statusText().contains(QStringLiteral("CLK2 = 1/999 × (Skala − 29999.999 kHz)")),
           qPrintable(form.statusText()));
}

QTEST_MAIN(Form1StatusLineTest)
#include "Form1StatusLineTest.moc"
