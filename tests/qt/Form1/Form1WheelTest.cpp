// The window under the mouse wheel, under a German locale: over HScroll1 a
// notch is a key's step (1 kHz, Ctrl 10 kHz), over Text1 ("kHz Soll") it
// turns the digit under the pointer; with fine tuning the readout shows the
// request to the Hz with the locale's ",".

#include <cstdint>
#include <optional>

#include <QAction>
#include <QLocale>
#include <QTest>
#include <QWheelEvent>

#include "WindowHarness.h"
#include "chip/TunedRequest.h"

using namespace ics307;
using namespace ics307::testing;

namespace {

constexpr int kNotch = 120;

void Wheel(QWidget* widget, QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                    Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

// The middle of character `index` of the box's text, where the box draws it
// (negative: cells of a digit's width left of the text).
QPoint CharacterMiddle(QLineEdit* box, int index) {
  const auto edge = [box](int position) {
    const int kept = box->cursorPosition();
    box->setCursorPosition(position);
    const int x = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    box->setCursorPosition(kept);
    return x;
  };
  const int y = box->height() / 2;
  if (index < 0) {
    const int digit = QFontMetrics(box->font()).horizontalAdvance(QLatin1Char('0'));
    return {edge(0) + index * digit + digit / 2, y};
  }
  return {(edge(index) + edge(index + 1)) / 2, y};
}

std::uint32_t FineWordFor(std::int64_t hz) {
  TuningMode mode;
  mode.fine = true;
  return WordValue(MakeProgrammingWord(Tune(Hz(hz), mode).setting));
}

}  // namespace

class Form1WheelTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void wheelOverTheSliderStepsAsTheKeys();
  void wheelOverTheReadoutTurnsTheDigitUnderThePointer();
  void fineTuningTurnsTheHzDigits();
};

void Form1WheelTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

void Form1WheelTest::wheelOverTheSliderStepsAsTheKeys() {
  WindowOnChip w;
  auto* slider = w.child<QScrollBar>("HScroll1");
  slider->setValue(7000);
  w.idle();
  const QPoint middle = slider->rect().center();
  struct Step {
    int delta;
    Qt::KeyboardModifiers modifiers;
    int khz;
  };
  const Step steps[] = {
      {kNotch, Qt::NoModifier, 7001},       {-kNotch, Qt::NoModifier, 7000},
      {-kNotch, Qt::NoModifier, 6999},      {kNotch, Qt::ControlModifier, 7009},
      {-2 * kNotch, Qt::ControlModifier, 6989}, {60, Qt::NoModifier, 6989},
      {60, Qt::NoModifier, 6990},
  };
  int latches = w.chip.latchCount();
  for (const Step& s : steps) {
    Wheel(slider, middle, s.delta, s.modifiers);
    w.idle();
    QCOMPARE(slider->value(), s.khz);
    QCOMPARE(w.text("Text1"), QString::number(s.khz));
    QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordFor(s.khz)));
    if (s.delta != 60 || s.khz == 6990) ++latches;
    QCOMPARE(w.chip.latchCount(), latches);
  }
  slider->setValue(30000);
  w.idle();
  Wheel(slider, middle, kNotch);
  w.idle();
  QCOMPARE(slider->value(), 30000);
  QCOMPARE(w.chip.latchCount(), latches + 1);  // the move to the end only
}

void Form1WheelTest::wheelOverTheReadoutTurnsTheDigitUnderThePointer() {
  WindowOnChip w;
  auto* slider = w.child<QScrollBar>("HScroll1");
  auto* text1 = w.child<QLineEdit>("Text1");
  slider->setValue(7099);
  w.idle();
  QCOMPARE(text1->text(), QStringLiteral("7099"));
  struct Turn {
    int index;  // the character under the pointer
    int delta;
    int khz;
  };
  const Turn turns[] = {
      {3, kNotch, 7100},    // the kHz digit, carried into the hundreds
      {2, kNotch, 7110},    // the tens
      {0, -kNotch, 6110},   // the MHz digit
      {-1, kNotch, 16110},  // left of the text: the 10-MHz digit
      {1, 3 * kNotch, 19110},  // "16110": the MHz digit is the second now
      {1, 2 * kNotch, 21110},  // carried into the 10-MHz digit
      {0, kNotch, 30000},      // the upper end holds
  };
  for (const Turn& t : turns) {
    Wheel(text1, CharacterMiddle(text1, t.index), t.delta);
    w.idle();
    QCOMPARE(text1->text(), QString::number(t.khz));
    QCOMPARE(slider->value(), t.khz);
    QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordFor(t.khz)));
  }
}

void Form1WheelTest::fineTuningTurnsTheHzDigits() {
  WindowOnChip w;
  auto* slider = w.child<QScrollBar>("HScroll1");
  auto* text1 = w.child<QLineEdit>("Text1");
  w.form->findChild<QAction*>(QStringLiteral("FineTuningAction"))->trigger();
  slider->setValue(7074);
  w.idle();
  QCOMPARE(text1->text(), QStringLiteral("7074,000"));
  struct Turn {
    int index;
    int delta;
    QString shown;
    std::int64_t hz;
    int slider;
  };
  const Turn turns[] = {
      {7, kNotch, QStringLiteral("7074,001"), 7074001, 7074},
      {5, 5 * kNotch, QStringLiteral("7074,501"), 7074501, 7075},
      {6, -kNotch, QStringLiteral("7074,491"), 7074491, 7074},
      {4, kNotch, QStringLiteral("7074,491"), 7074491, 7074},  // the decimal point
  };
  for (const Turn& t : turns) {
    Wheel(text1, CharacterMiddle(text1, t.index), t.delta);
    w.idle();
    QCOMPARE(text1->text(), t.shown);
    QCOMPARE(slider->value(), t.slider);
    QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(FineWordFor(t.hz)));
  }
  // The slider's own wheel goes back to whole kHz.
  Wheel(slider, slider->rect().center(), kNotch);
  w.idle();
  QCOMPARE(text1->text(), QStringLiteral("7075,000"));
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(FineWordFor(7075000)));
}

QTEST_MAIN(Form1WheelTest)
#include "Form1WheelTest.moc"
