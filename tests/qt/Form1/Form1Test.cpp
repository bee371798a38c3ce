// The window on the emulated chip: layout, start-up, the slider's keys and
// drag, the preset buttons and the notices in the status line.

#include <memory>
#include <thread>

#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "GatedPort.h"
#include "PortWatch.h"
#include "WatchedPort.h"
#include "WindowHarness.h"
#include "chip/Ics307Word.h"
#include "chip/ReadoutText.h"
#include "QtText.h"
#include "gui/StatusTexts.h"

using namespace ics307;
using namespace ics307::testing;

// Each test builds its own window on a fresh emulated chip, so no test sees another's port calls,
// latches or status text. QTest runs every private slot in turn, and a slot named X_data supplies
// the rows that run X once per row.
class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void layoutFollowsTheTwipsTable_data();
  void layoutFollowsTheTwipsTable();
  void titleTextsAndSliderSteps();
  void startsWithBlankReadoutsAndOnlyTheOpenSent();
  void focusStartsOnTheSliderAndFollowsTheTabOrder();
  void presetButtonsWithTheirInitialPresets_data();
  void presetButtonsWithTheirInitialPresets();
  void smallStepRightFrom2000SendsTheWordOf2000();
  void sliderKeys_data();
  void sliderKeys();
  void dragWithoutReleaseSendsNothingAndTheReleaseSendsOnce();
  void presetTexts_data();
  void presetTexts();
  void editingARejectedPresetClearsItsMark();
  void vcoOutsideTheChipsRangeIsNoticed_data();
  void vcoOutsideTheChipsRangeIsNoticed();
  void aSlowTransferIsToldWhileItRunsAndHowLongItTook();
  void readoutsShowAtOnceWhileTheTransferIsHeld();
  void closingWaitsForTheRunningTransferThenLetsGoOfThePort();
  void aPresetEqualToTheSliderStillProgramsTheChip_data();
  void aPresetEqualToTheSliderStillProgramsTheChip();
};

// Each row gives a control's object name and its rectangle in twips. Every value here is a
// multiple of 15, so the division in the test is exact: HScroll1's 600, 600, 6015, 375 becomes 40,
// 40, 401, 25 pixels.
void Form1Test::layoutFollowsTheTwipsTable_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("twips");  // left, top, width, height
  QTest::newRow("HScroll1") << "HScroll1" << QRect(600, 600, 6015, 375);
  QTest::newRow("Text1") << "Text1" << QRect(720, 1560, 855, 375);
  QTest::newRow("Text2") << "Text2" << QRect(3360, 1560, 855, 375);
  QTest::newRow("Text3") << "Text3" << QRect(720, 2520, 855, 375);
  QTest::newRow("Command1") << "Command1" << QRect(1920, 2520, 735, 375);
  QTest::newRow("Text4") << "Text4" << QRect(3480, 2520, 735, 375);
  QTest::newRow("Command2") << "Command2" << QRect(4560, 2520, 735, 375);
  QTest::newRow("Label1") << "Label1" << QRect(600, 240, 855, 255);
  QTest::newRow("Label3") << "Label3" << QRect(6000, 240, 855, 255);
  QTest::newRow("Label5") << "Label5" << QRect(1680, 1680, 855, 255);
  QTest::newRow("Label2") << "Label2" << QRect(4440, 1680, 1695, 375);
}

// Compares each control's geometry with its twips row divided by 15. Label3's right edge, for
// example, lands at 400 + 57 = 457 pixels, inside the 475 pixel width.
void Form1Test::layoutFollowsTheTwipsTable() {
  QFETCH(QString, name);
  QFETCH(QRect, twips);
  WindowOnChip w;
  const auto* control = w.form->findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  // The control must be a direct child of the form, so its geometry is in the form's own
  // coordinates and can be compared with the table as it stands.
  QCOMPARE(control->parentWidget(), w.form.get());
  // 15 twips to the device-independent pixel.
  QCOMPARE(control->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15,
                                      twips.height() / 15));
  // Nothing reaches out of the 7125 x 3645 twips client area.
  QVERIFY(QRect(0, 0, 475, 243).contains(control->geometry()));
}

// The slider covers 2000 to 30000 kHz, matching the "2 MHz" and "30 MHz" labels at its ends; arrow
// keys move it by 1 and page keys by 10.
void Form1Test::titleTextsAndSliderSteps() {
  WindowOnChip w;
  QCOMPARE(w.form->windowTitle(), QStringLiteral("ICS307-2 Programmierbarer Quarzgenerator"));
  QCOMPARE(w.form->size(), QSize(475, 243));
  // Minimum equal to maximum makes the window fixed-size, which keeps the pixel layout from the
  // twips table valid.
  QCOMPARE(w.form->minimumSize(), w.form->maximumSize());
  QCOMPARE(w.child<QLabel>("Label1")->text(), QStringLiteral("2 MHz"));
  QCOMPARE(w.child<QLabel>("Label3")->text(), QStringLiteral("30 MHz"));
  QCOMPARE(w.child<QLabel>("Label5")->text(), QStringLiteral("kHz Soll"));
  QCOMPARE(w.child<QLabel>("Label2")->text(), QStringLiteral("kHz  Ausgang Cl2"));
  QCOMPARE(w.child<QPushButton>("Command1")->text(), QStringLiteral("f1"));
  QCOMPARE(w.child<QPushButton>("Command2")->text(), QStringLiteral("f2"));
  QCOMPARE(w.text("Text3"), QStringLiteral("3500"));
  QCOMPARE(w.text("Text4"), QStringLiteral("7000"));
  QScrollBar* s = w.slider();
  QCOMPARE(s->orientation(), Qt::Horizontal);
  QCOMPARE(s->minimum(), 2000);
  QCOMPARE(s->maximum(), 30000);
  QCOMPARE(s->singleStep(), 1);
  QCOMPARE(s->pageStep(), 10);
  // The status line sits in the free band below the lowest controls (2895 twips).
  const auto* status = w.child<QLabel>("StatusLine");
  QVERIFY(status != nullptr);
  // Text3, Command1, Text4 and Command2 end at 2520 + 375 = 2895 twips, which is 193 pixels, so
  // the status line may not start above that.
  QVERIFY(status->geometry().top() >= 2895 / 15);
  QVERIFY(QRect(0, 0, 475, 243).contains(status->geometry()));
}

// Showing the window only opens the port; nothing is latched until the user moves the slider or
// presses a preset.
void Form1Test::startsWithBlankReadoutsAndOnlyTheOpenSent() {
  WindowOnChip w;
  w.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.form.get(), kWindowWaitMs));
  // The readouts start as a single blank, not as empty strings.
  QCOMPARE(w.text("Text1"), QStringLiteral(" "));
  QCOMPARE(w.text("Text2"), QStringLiteral(" "));
  QCOMPARE(w.slider()->value(), 2000);
  // Compared as a whole, so any extra line operation at start-up, such as a transfer for the
  // initial 2000, fails the test.
  const std::vector<LineCall> expected = {{LineOp::OPENCOM, 0.0, "COM1:"},
                                          {LineOp::TIMEINIT, 0.0, {}}};
  QVERIFY(w.port.calls() == expected);
  QCOMPARE(w.chip.latchCount(), 0);
  QCOMPARE(w.form->statusText(), QStringLiteral("Emulierter Chip: noch nicht programmiert."));
}

void Form1Test::focusStartsOnTheSliderAndFollowsTheTabOrder() {
  WindowOnChip w;
  w.form->show();
  w.form->activateWindow();
  // Focus is only given inside an active window, so the test waits for activation before it reads
  // the focus widget.
  QVERIFY(QTest::qWaitForWindowActive(w.form.get(), kWindowWaitMs));
  QCOMPARE(QApplication::focusWidget(), w.slider());
  // Seven Tab presses walk the whole chain, and the last one wraps from Command2 back to the
  // slider.
  const char* order[] = {"Text1", "Text2", "Text3", "Command1", "Text4", "Command2", "HScroll1"};
  for (const char* name : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY2(QApplication::focusWidget() != nullptr, name);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
  }
}

// The achieved readout carries a leading blank, as in " 3500", while the requested one does not.
// The bytes are the expected 24-bit word, most significant byte first.
void Form1Test::presetButtonsWithTheirInitialPresets_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("requested");
  QTest::addColumn<QString>("achieved");
  QTest::addColumn<std::vector<int>>("bytes");
  QTest::newRow("f1") << "Command1" << 3500 << "3500" << " 3500" << std::vector<int>{0x38, 0x06, 0x8A};
  QTest::newRow("f2") << "Command2" << 7000 << "7000" << " 7000" << std::vector<int>{0x38, 0x06, 0x84};
}

// The sent word is checked along two independent paths: ReplayCalls decodes it from the recorded
// line operations, and the emulator reports what it latched.
void Form1Test::presetButtonsWithTheirInitialPresets() {
  QFETCH(QString, button);
  QFETCH(int, value);
  QFETCH(QString, requested);
  QFETCH(QString, achieved);
  QFETCH(std::vector<int>, bytes);
  WindowOnChip w;
  w.form->show();
  // Drops the open and timer calls from start-up, so the count below covers only the click's
  // transfer.
  w.port.ClearCalls();
  QTest::mouseClick(w.form->findChild<QPushButton*>(button), Qt::LeftButton);
  w.idle();
  QCOMPARE(w.slider()->value(), value);
  QCOMPARE(w.text("Text1"), requested);
  QCOMPARE(w.text("Text2"), achieved);
  QCOMPARE(w.port.calls().size(), kTransferCalls);
  const Replayed replayed = ReplayCalls(w.port.calls());
  QCOMPARE(replayed.latches, 1);
  QVERIFY(!replayed.faulty);
  QCOMPARE(replayed.word, std::optional<std::uint32_t>(WordValue(
                              {std::uint8_t(bytes[0]), std::uint8_t(bytes[1]), std::uint8_t(bytes[2])})));
  // The three bytes are combined high byte first; for f1 that gives 0x38068A.
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(
                                     (std::uint32_t(bytes[0]) << 16) | (std::uint32_t(bytes[1]) << 8) | std::uint32_t(bytes[2])));
  QVERIFY(w.chip.faults().empty());
  QCOMPARE(w.form->statusText(),
           QStringLiteral("Emulierter Chip: liefert %1 kHz an CLK2.").arg(value));
}

// A single Right press from the minimum asks for 2001 kHz, but the achieved readout shows 2000.
// The sent word is the one the test name attributes to 2000.
void Form1Test::smallStepRightFrom2000SendsTheWordOf2000() {
  WindowOnChip w;
  w.form->show();
  w.port.ClearCalls();
  QTest::keyClick(w.slider(), Qt::Key_Right);
  w.idle();
  QCOMPARE(w.slider()->value(), 2001);
  QCOMPARE(w.text("Text1"), QStringLiteral("2001"));
  QCOMPARE(w.text("Text2"), QStringLiteral(" 2000"));
  QCOMPARE(ReplayCalls(w.port.calls()).word, std::optional<std::uint32_t>(0x380510u));
  QCOMPARE(w.chip.latchCount(), 1);
}

// The two "stops at" rows press a key at the end of the range, where the value cannot move.
void Form1Test::sliderKeys_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("expected");
  QTest::newRow("Right raises by 1") << 2000 << int(Qt::Key_Right) << 2001;
  QTest::newRow("Left lowers by 1") << 2001 << int(Qt::Key_Left) << 2000;
  QTest::newRow("Left stops at 2000") << 2000 << int(Qt::Key_Left) << 2000;
  QTest::newRow("Right stops at 30000") << 30000 << int(Qt::Key_Right) << 30000;
  QTest::newRow("PageUp raises by 10") << 5000 << int(Qt::Key_PageUp) << 5010;
  QTest::newRow("PageDown lowers by 10") << 5000 << int(Qt::Key_PageDown) << 4990;
  QTest::newRow("Home goes to 2000") << 5000 << int(Qt::Key_Home) << 2000;
  QTest::newRow("End goes to 30000") << 5000 << int(Qt::Key_End) << 30000;
}

// The starting value is set and its transfer waited for before the call log is cleared and the
// latch count taken, so only the key press is measured.
void Form1Test::sliderKeys() {
  QFETCH(int, start);
  QFETCH(int, key);
  QFETCH(int, expected);
  WindowOnChip w;
  w.form->show();
  w.slider()->setValue(start);
  w.idle();
  w.port.ClearCalls();
  const int latchesBefore = w.chip.latchCount();
  QTest::keyClick(w.slider(), Qt::Key(key));
  w.idle();
  QCOMPARE(w.slider()->value(), expected);
  // A retune exactly when the value moved.
  const bool moved = expected != start;
  // For the clamped rows nothing may be sent at all: zero calls and no new latch.
  QCOMPARE(w.port.calls().size(), moved ? kTransferCalls : std::size_t{0});
  QCOMPARE(w.chip.latchCount(), latchesBefore + (moved ? 1 : 0));
  if (moved) {
    QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordFor(expected)));
    QCOMPARE(w.text("Text1"), QString::fromStdString(RequestedReadoutText(KHz(expected))));
  }
}

// While the thumb is dragged, sliderPosition follows it but value stays at 2000, as QScrollBar
// behaves with tracking off. The window therefore retunes only when value changes on release.
void Form1Test::dragWithoutReleaseSendsNothingAndTheReleaseSendsOnce() {
  WindowOnChip w;
  w.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.form.get(), kWindowWaitMs));
  QScrollBar* bar = w.slider();
  w.port.ClearCalls();
  QSignalSpy moved(bar, &QScrollBar::sliderMoved);

  // GrabAndDrag presses on the thumb and moves it 150 pixels without releasing the button; the
  // returned point is where the release must happen.
  const QPoint at = GrabAndDrag(bar, 150);
  QVERIFY(bar->isSliderDown());
  QVERIFY(moved.count() >= 2);  // the thumb passed several positions
  QVERIFY(bar->sliderPosition() > 2000);
  QCOMPARE(bar->value(), 2000);
  w.idle();  // whatever the drag had sent would have arrived by now
  QVERIFY(w.port.calls().empty());
  QCOMPARE(w.text("Text1"), QStringLiteral(" "));

  // On release, value jumps to the thumb's position, and exactly one transfer is sent for wherever
  // it landed.
  Release(bar, at);
  w.idle();
  QVERIFY(!bar->isSliderDown());
  const int landed = bar->value();
  QCOMPARE(landed, bar->sliderPosition());
  QVERIFY(landed > 2000);
  QCOMPARE(w.port.calls().size(), kTransferCalls);
  QCOMPARE(w.chip.latchCount(), 1);
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordFor(landed)));
  QCOMPARE(w.text("Text1"), QString::fromStdString(RequestedReadoutText(KHz(landed))));
}

// Accepted rows show the parser's rules. Blanks, tabs and newlines between digits are dropped, so
// " 2\t0 1\n7" becomes 2017. A trailing "kHz" is allowed but a leading one is not. Halves round to
// the even neighbour: 3501.5 gives 3502 and 3500.5 gives 3500.
void Form1Test::presetTexts_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("expected");   // the slider's value afterwards; 0: rejected
  QTest::addColumn<QString>("reason"); // what the status line says was wrong
  QTest::newRow("f1 3500 kHz") << "f1" << "3500 kHz" << 3500 << "";
  QTest::newRow("f2 12 000") << "f2" << "12 000" << 12000 << "";
  QTest::newRow("f1 3501.5") << "f1" << "3501.5" << 3502 << "";
  QTest::newRow("f2 3500.5") << "f2" << "3500.5" << 3500 << "";
  QTest::newRow("f1 blanks tabs lines") << "f1" << " 2\t0 1\n7" << 2017 << "";
  QTest::newRow("f2 30000") << "f2" << "30000" << 30000 << "";
  QTest::newRow("f1 2000") << "f1" << "2000" << 2000 << "";
  QTest::newRow("f1 empty") << "f1" << "" << 0 << "leer";
  QTest::newRow("f2 blanks only") << "f2" << "   " << 0 << "leer";
  QTest::newRow("f1 letters") << "f1" << "abc" << 0 << "keine Zahl";
  QTest::newRow("f2 unit first") << "f2" << "kHz 3500" << 0 << "keine Zahl";
  // Values inside 16 bits but outside 2000 to 30000 get the range text, while 40000 and the
  // 20-digit number get the "16 Bit" text instead.
  QTest::newRow("f1 below range") << "f1" << "1999" << 0 << "1999 kHz liegt außerhalb";
  QTest::newRow("f2 above range") << "f2" << "30001" << 0 << "30001 kHz liegt außerhalb";
  QTest::newRow("f1 negative") << "f1" << "-3500" << 0 << "-3500 kHz liegt außerhalb";
  QTest::newRow("f2 beyond 16 bit") << "f2" << "40000" << 0 << "16 Bit";
  QTest::newRow("f1 far beyond") << "f1" << "99999999999999999999" << 0 << "16 Bit";
  QTest::newRow("f2 umlauts") << "f2" << "äöü" << 0 << "keine Zahl";
}

// Starting at 5000 means an accepted preset always moves the slider, and a rejected one is seen by
// the slider staying at 5000.
void Form1Test::presetTexts() {
  QFETCH(QString, button);
  QFETCH(QString, text);
  QFETCH(int, expected);
  QFETCH(QString, reason);
  WindowOnChip w;
  w.form->show();
  // Start away from both the minimum and every accepted row's value.
  w.slider()->setValue(5000);
  w.idle();
  // Kept so the rejected branch can prove the latched word is still the one from 5000.
  const std::uint32_t wordBefore = WordFor(5000);
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(wordBefore));
  w.port.ClearCalls();

  QLineEdit* box = w.child<QLineEdit>(button == "f1" ? "Text3" : "Text4");
  box->setText(text);
  QTest::mouseClick(w.child<QPushButton>(button == "f1" ? "Command1" : "Command2"), Qt::LeftButton);
  w.idle();

  if (expected != 0) {
    QCOMPARE(w.slider()->value(), expected);
    QCOMPARE(w.port.calls().size(), kTransferCalls);
    QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordFor(expected)));
    QVERIFY(!box->property("presetRejected").toBool());
    QVERIFY(!w.form->statusText().contains(QStringLiteral("Erlaubt")));
    return;
  }
  // A rejected preset sends nothing. The latch count stays at the single latch from the setValue
  // above, and the requested readout still shows 5000.
  QCOMPARE(w.slider()->value(), 5000);
  QVERIFY(w.port.calls().empty());
  QCOMPARE(w.chip.latchCount(), 1);
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(wordBefore));
  QCOMPARE(w.text("Text1"), QStringLiteral("5000"));
  // The rejected box is marked by the dynamic property presetRejected, which the accepted branch
  // expects to be false.
  QVERIFY(box->property("presetRejected").toBool());
  const QString status = w.form->statusText();
  // The status starts with the button's caption, then gives the reason, the allowed range and the
  // slider's unchanged value.
  QVERIFY2(status.startsWith(button + QStringLiteral(": ")), qPrintable(status));
  QVERIFY2(status.contains(reason), qPrintable(status));
  QVERIFY2(status.contains(QStringLiteral("Erlaubt sind 2000 bis 30000 kHz")), qPrintable(status));
  QVERIFY2(status.contains(QStringLiteral("bleibt bei 5000 kHz")), qPrintable(status));
  // This short text fits the band, so the label shows the full status rather than a shortened
  // form.
  QCOMPARE(w.child<QLabel>("StatusLine")->text(), status);
}

// The first click needs no idle wait, because a rejection is decided without any transfer.
void Form1Test::editingARejectedPresetClearsItsMark() {
  WindowOnChip w;
  w.form->show();
  QLineEdit* box = w.child<QLineEdit>("Text3");
  box->setText(QStringLiteral("x"));
  QTest::mouseClick(w.child<QPushButton>("Command1"), Qt::LeftButton);
  QVERIFY(box->property("presetRejected").toBool());
  box->setFocus();
  box->selectAll();
  // After typing into the box, the mark must already be gone before the button is pressed again.
  QTest::keyClicks(box, QStringLiteral("4000"));
  QVERIFY(!box->property("presetRejected").toBool());
  QTest::mouseClick(w.child<QPushButton>("Command1"), Qt::LeftButton);
  w.idle();
  QCOMPARE(w.slider()->value(), 4000);
  QCOMPARE(w.form->statusText(), QStringLiteral("Emulierter Chip: liefert 4000 kHz an CLK2."));
}

// The chip's VCO range is 55000 to 400000 kHz, with the lower bound inclusive. 2748 lands on
// exactly 55000 kHz and is not noticed, while 2747's 54915 kHz is.
void Form1Test::vcoOutsideTheChipsRangeIsNoticed_data() {
  QTest::addColumn<int>("request");
  QTest::addColumn<bool>("noticed");
  QTest::newRow("2001: VCO 40 MHz") << 2001 << true;
  // The notice goes by the VCO the search found, not by the request:
  // 2747 lands on 54915 kHz, 2748 already on 55000 kHz exactly.
  QTest::newRow("2747: VCO just under 55 MHz") << 2747 << true;
  QTest::newRow("2748: VCO 55 MHz") << 2748 << false;
  QTest::newRow("2750") << 2750 << false;
  QTest::newRow("15000") << 15000 << false;
  QTest::newRow("30000: VCO 300 MHz") << 30000 << false;
}

// The window is never shown here, since setting the slider's value is enough to start a transfer.
void Form1Test::vcoOutsideTheChipsRangeIsNoticed() {
  QFETCH(int, request);
  QFETCH(bool, noticed);
  WindowOnChip w;
  w.slider()->setValue(request);
  w.idle();
  // The word sent stays the one the search found.
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordFor(request)));
  const auto fields = w.chip.latchedFields();
  QVERIFY(fields.has_value());
  // The chip's own decoding of the latched fields must agree with the window's notice, so the two
  // cannot drift apart.
  QCOMPARE(!fields->VcoInRange(), noticed);
  const QString status = w.form->statusText();
  QCOMPARE(status.contains(QStringLiteral("außerhalb 55000–400000 kHz")), noticed);
  if (noticed) {
    QVERIFY(status.contains(Q(VcoOutOfRangeText(FindDividers(request).VcoKHz))));
  }
  // Even with the notice, the status still reports that the chip delivers, because the word was
  // sent regardless.
  QVERIFY(status.contains(QStringLiteral("Emulierter Chip: liefert")));
}

// With the threshold at 0 every transfer counts as slow: while one is held
// at its first line operation the status line says it is running, and after
// it how long it took.
void Form1Test::aSlowTransferIsToldWhileItRunsAndHowLongItTook() {
  Ics307Emulator chip;
  GatedPort gate(chip);
  Form1Setup setup;
  setup.slowTransfer = std::chrono::milliseconds(0);
  Form1 form(gate, setup);
  // Declared after the form, so it is destroyed first: the gate is let go before the form's
  // destructor, which waits for a running transfer.
  const GatedPort::ReleaseAtExit release(gate);
  form.waitForIdle();
  const QString ready = Q(PortReadyText("COM1:"));
  QCOMPARE(form.statusText(), ready);

  // Arm makes the next transfer stop at its first line operation. End asks for 30000, and
  // WaitUntilHeld returns once the transfer is parked there.
  gate.Arm();
  QTest::keyClick(form.findChild<QScrollBar*>(QStringLiteral("HScroll1")), Qt::Key_End);
  gate.WaitUntilHeld();
  // The status is updated through the window's event loop, so QTRY_COMPARE polls while it spins
  // the loop instead of reading the text once.
  QTRY_COMPARE_WITH_TIMEOUT(form.statusText(), ready + QLatin1Char(' ') + Q(TransferRunningText()),
                            kWindowWaitMs);
  gate.Release();
  form.waitForIdle();
  // Captures the ready text before the note and the millisecond count inside it. A 12 ms transfer,
  // for example, ends in " (Übertragung 12 ms)".
  static const QRegularExpression took(QStringLiteral("^(.*) \\(Übertragung (\\d+) ms\\)$"));
  const QRegularExpressionMatch m = took.match(form.statusText());
  QVERIFY2(m.hasMatch(), qPrintable(form.statusText()));
  QCOMPARE(m.captured(1), ready);
  // Formats the captured count again through TransferTookText to show that the note is exactly
  // that function's output for the measured time.
  QCOMPARE(Q(TransferTookText(m.captured(2).toLongLong())), QStringLiteral("(Übertragung %1 ms)").arg(m.captured(2)));
  QCOMPARE(chip.latchedWord(), std::optional<std::uint32_t>(WordFor(30000)));
}

// The readouts and the notice come from the window's own thread at once;
// only the port's state waits for the transfer.
void Form1Test::readoutsShowAtOnceWhileTheTransferIsHeld() {
  // Uses QuickTransfers instead of a zero threshold, so no running-transfer note is added to the
  // status.
  Ics307Emulator chip;
  GatedPort gate(chip);
  Form1 form(gate, QuickTransfers());
  const GatedPort::ReleaseAtExit release(gate);
  form.waitForIdle();
  gate.Arm();
  QTest::keyClick(form.findChild<QScrollBar*>(QStringLiteral("HScroll1")), Qt::Key_Right);
  gate.WaitUntilHeld();
  // Both readouts and the VCO notice for 2001 are already shown while the chip has latched
  // nothing.
  QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("2001"));
  QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("Text2"))->text(), QStringLiteral(" 2000"));
  QVERIFY(form.statusText().startsWith(Q(VcoOutOfRangeText(FindDividers(2001).VcoKHz))));
  QCOMPARE(chip.latchCount(), 0);
  gate.Release();
  form.waitForIdle();
  QCOMPARE(chip.latchedWord(), std::optional<std::uint32_t>(WordFor(2001)));
}

// The window goes while a transfer is held (let go from another thread, as
// the window's own thread is then inside the destructor): the transfer is
// finished whole, and the port is destroyed on the thread that drove it,
// after its last call. That a waiting request is dropped at shutdown is
// shown on the engine itself, where the order can be pinned down.
void Form1Test::closingWaitsForTheRunningTransferThenLetsGoOfThePort() {
  // Form1 takes ownership of the gated port and, through it, the watched port; gate stays a plain
  // reference into it. The watch is shared so it outlives the form and can be read after
  // destruction.
  Ics307Emulator chip;
  auto watch = std::make_shared<PortWatch>();
  auto gated = std::make_unique<GatedPort>(std::make_unique<WatchedPort>(chip, watch));
  GatedPort& gate = *gated;
  auto form = std::make_unique<Form1>(std::move(gated), QuickTransfers());
  form->waitForIdle();
  auto* slider = form->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
  gate.Arm();
  QTest::keyClick(slider, Qt::Key_Right);  // 2001, held
  gate.WaitUntilHeld();
  // The test thread is blocked inside the form's destructor until the held transfer ends, so only
  // another thread can release the gate.
  std::thread releaser([&gate] { gate.Release(); });
  form.reset();
  releaser.join();

  // The two start-up calls (open and timer init) plus one whole transfer for 2001, with nothing
  // cut short.
  QCOMPARE(watch->calls().size(), 2 + kTransferCalls);
  QCOMPARE(chip.latchCount(), 1);
  QCOMPARE(chip.latchedWord(), std::optional<std::uint32_t>(WordFor(2001)));
  QVERIFY(chip.faults().empty());
  // Every port call came from one thread other than the test's, and the port's destructor ran on
  // that same thread.
  const auto threads = watch->callingThreads();
  QCOMPARE(threads.size(), std::size_t{1});
  QVERIFY(*threads.begin() != std::this_thread::get_id());
  QCOMPARE(watch->destroyedOn(), std::optional<std::thread::id>(*threads.begin()));
}

// The last row rounds "7000.4" to 7000, which equals the slider's value after the move.
void Form1Test::aPresetEqualToTheSliderStillProgramsTheChip_data() {
  QTest::addColumn<int>("start");  // 0: as the window starts, the slider at 2000
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("preset");
  QTest::newRow("f1 2000 at start") << 0 << "Command1" << "2000";
  QTest::newRow("f2 2000 at start") << 0 << "Command2" << "2000 kHz";
  QTest::newRow("f1 equal after a move") << 5000 << "Command1" << "5000";
  QTest::newRow("f2 rounding to the slider") << 7000 << "Command2" << "7000.4";
}

// setValue reports no change when the value stays, but a preset button
// always programs the chip with its preset.
void Form1Test::aPresetEqualToTheSliderStillProgramsTheChip() {
  // Start 0 leaves the slider at its initial 2000, without a transfer for it.
  QFETCH(int, start);
  QFETCH(QString, button);
  QFETCH(QString, preset);
  WindowOnChip w;
  w.form->show();
  if (start != 0) w.slider()->setValue(start);
  w.form->waitForIdle();
  const int value = w.slider()->value();
  const int latchesBefore = w.chip.latchCount();
  w.port.ClearCalls();
  w.child<QLineEdit>(button == "Command1" ? "Text3" : "Text4")->setText(preset);
  QTest::mouseClick(w.child<QPushButton>(qPrintable(button)), Qt::LeftButton);
  w.form->waitForIdle();
  QCOMPARE(w.slider()->value(), value);
  QCOMPARE(w.port.calls().size(), kTransferCalls);
  QCOMPARE(w.chip.latchCount(), latchesBefore + 1);
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordFor(value)));
  QCOMPARE(w.text("Text1"), QString::fromStdString(RequestedReadoutText(KHz(value))));
  // Checked with endsWith because a notice, such as the VCO one, may come before the delivery
  // text.
  QVERIFY2(w.form->statusText().endsWith(QStringLiteral("Emulierter Chip: liefert %1 kHz an CLK2.").arg(value)),
           qPrintable(w.form->statusText()));
}

// QTEST_MAIN supplies main and the application object; the moc include adds the meta-object code a
// Q_OBJECT class defined in a .cpp file needs.
QTEST_MAIN(Form1Test)
#include "Form1Test.moc"
