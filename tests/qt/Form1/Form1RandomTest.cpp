// Seeded random use of the window on the emulated chip: keys, drags (some
// left hanging for a while), preset texts and clicks. After every action the
// slider is in range, each change of its value made exactly one transfer, the
// readouts are the core's for the slider's value, and the chip holds the word
// of the last retune with no protocol fault.

#include <random>
#include <string>

#include <QTest>

#include "WindowHarness.h"
#include "chip/PresetReader.h"
#include "chip/ReadoutText.h"
#include "chip/RequestRange.h"

using namespace ics307;
using namespace ics307::testing;

namespace {

QString RandomPresetText(std::mt19937& rng) {
  switch (rng() % 6) {
    case 0: return QString::number(kMinRequestKHz.count() + static_cast<int>(rng() % 28001));
    case 1: return QString::number(static_cast<int>(rng() % 80000) - 20000);
    case 2:
      return QStringLiteral("%1.%2").arg(kMinRequestKHz.count() + static_cast<int>(rng() % 28001)).arg(rng() % 100);
    case 3: return QStringLiteral("%1 kHz").arg(kMinRequestKHz.count() + static_cast<int>(rng() % 28001));
    case 4: return QString();
    default: {
      const char alphabet[] = "0123456789 .,-+ekHz\t";
      QString s;
      for (auto i = 0u, n = static_cast<unsigned>(rng() % 10); i < n; ++i) s += QChar(alphabet[rng() % (sizeof alphabet - 1)]);
      return s;
    }
  }
}

}  // namespace

class Form1RandomTest : public QObject {
  Q_OBJECT

 private slots:
  void randomUse_data();
  void randomUse();
};

void Form1RandomTest::randomUse_data() {
  QTest::addColumn<unsigned>("seed");
  QTest::newRow("seed 1") << 1u;
  QTest::newRow("seed 307") << 307u;
  QTest::newRow("seed 20000") << 20000u;
}

void Form1RandomTest::randomUse() {
  QFETCH(unsigned, seed);
  std::mt19937 rng(seed);
  WindowOnChip w;
  w.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.form.get(), kWindowWaitMs));
  QScrollBar* bar = w.slider();
  const Qt::Key keys[] = {Qt::Key_Right, Qt::Key_Left, Qt::Key_PageUp,
                          Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};

  int transfers = 0;
  bool dragging = false;
  QPoint dragAt;
  for (int action = 0; action < 300; ++action) {
    const int before = bar->value();
    QString what;
    std::optional<PresetReading> preset;
    if (dragging) {
      Release(bar, dragAt);
      dragging = false;
      what = QStringLiteral("release");
    } else {
      switch (rng() % 5) {
        case 0:
        case 1: {
          const Qt::Key key = keys[rng() % std::size(keys)];
          QTest::keyClick(bar, key);
          what = QStringLiteral("key %1").arg(int(key));
          break;
        }
        case 2: {
          const int dx = static_cast<int>(rng() % 401) - 200;
          dragAt = GrabAndDrag(bar, dx);
          what = QStringLiteral("drag %1").arg(dx);
          if (rng() % 2 == 0) {
            dragging = true;  // let go with the next action
            QCOMPARE(bar->value(), before);
          } else {
            Release(bar, dragAt);
          }
          break;
        }
        default: {
          const bool f1 = rng() % 2 == 0;
          QLineEdit* box = w.child<QLineEdit>(f1 ? "Text3" : "Text4");
          if (rng() % 4 != 0) box->setText(RandomPresetText(rng));
          preset = ReadPreset(box->text().toStdString());
          QTest::mouseClick(w.child<QPushButton>(f1 ? "Command1" : "Command2"), Qt::LeftButton);
          what = QStringLiteral("%1 \"%2\"").arg(f1 ? "f1" : "f2", box->text());
          break;
        }
      }
    }
    w.idle();
    const QByteArray context = QStringLiteral("action %1: %2").arg(action).arg(what).toUtf8();
    const int value = bar->value();
    QVERIFY2(IsValidRequest(KHz(value)), context.constData());
    if (preset) {
      QCOMPARE(value, preset->accepted() ? preset->request->count() : before);
      QCOMPARE(w.form->statusText().contains(QStringLiteral("Erlaubt sind")), !preset->accepted());
    }
    // A move sends the word, and so does every accepted preset, even one
    // equal to where the slider already stood.
    if (value != before || (preset && preset->accepted())) ++transfers;
    QVERIFY2(w.port.calls().size() == 2 + kTransferCalls * static_cast<std::size_t>(transfers),
             context.constData());
    QVERIFY2(w.chip.faults().empty(), context.constData());
    QCOMPARE(w.chip.latchCount(), transfers);
    if (transfers == 0) {
      QCOMPARE(w.text("Text1"), QStringLiteral(" "));
      continue;
    }
    QVERIFY2(w.text("Text1") == QString::fromStdString(RequestedReadoutText(KHz(value))), context.constData());
    QVERIFY2(w.text("Text2") == QString::fromStdString(AchievedReadoutText(FindDividers(value).OutputKHz)),
             context.constData());
    QVERIFY2(w.chip.latchedWord() == std::optional<std::uint32_t>(WordFor(value)), context.constData());
  }
  if (dragging) Release(bar, dragAt);
  QVERIFY(transfers > 50);  // the run moved the slider often enough to mean something
}

QTEST_MAIN(Form1RandomTest)
#include "Form1RandomTest.moc"
