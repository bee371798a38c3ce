// The readouts and presets do not follow the locale: "." stays the decimal
// point under German settings, where the locale's own point is ",".

#include <clocale>
#include <locale>
#include <stdexcept>

#include <QLocale>
#include <QTest>

#include "WindowHarness.h"
#include "text/DecimalText.h"

using namespace ics307;
using namespace ics307::testing;

// Qt Test runs initTestCase first, then each test slot once per row that its _data slot adds.
class Form1GermanLocaleTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void readoutsUnderGermanLocale_data();
  void readoutsUnderGermanLocale();
  void presetDecimalPointUnderGermanLocale_data();
  void presetDecimalPointUnderGermanLocale();
};

void Form1GermanLocaleTest::initTestCase() {
  // Qt's default locale becomes German, and the check confirms that its decimal point really is a
  // comma.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
  // The C and C++ locales too, where the machine has German.
  bool cLocale = false;
  // The first of these names that setlocale accepts is also tried for the C++ global locale. If
  // that constructor throws runtime_error, only the C locale is German.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      cLocale = true;
      try {
        std::locale::global(std::locale(name));
      } catch (const std::runtime_error&) {
      }
      break;
    }
  }
  if (cLocale) {
    // The C locale must now use a comma, or the test would not exercise it.
    QCOMPARE(std::localeconv()->decimal_point[0], ',');
  } else {
    qWarning("de_DE locale not installed; only Qt's default locale is German");
  }
}

void Form1GermanLocaleTest::readoutsUnderGermanLocale_data() {
  QTest::addColumn<int>("request");
  QTest::addColumn<QString>("requested");
  QTest::addColumn<QString>("achieved");
  // The achieved readout carries a leading space. A request of 2017 gives 2032.2, and both 14999
  // and 15001 give 15000.
  QTest::newRow("2017") << 2017 << "2017" << " 2032.2";
  QTest::newRow("14999") << 14999 << "14999" << " 15000";
  QTest::newRow("15001") << 15001 << "15001" << " 15000";
  QTest::newRow("30000") << 30000 << "30000" << " 30000";
}

void Form1GermanLocaleTest::readoutsUnderGermanLocale() {
  QFETCH(int, request);
  QFETCH(QString, requested);
  QFETCH(QString, achieved);
  WindowOnChip w;
  w.form->show();
  w.slider()->setValue(request);
  // idle lets the window handle the slider change before its texts are read.
  w.idle();
  QCOMPARE(w.text("Text1"), requested);
  QCOMPARE(w.text("Text2"), achieved);
  // The emulated chip's CLK2 in the status line uses the same point.
  const QString delivered = QString::fromStdString(PlainDecimalText(FindDividers(request).OutputKHz));
  QVERIFY2(w.form->statusText().contains(QStringLiteral("liefert ") + delivered + QStringLiteral(" kHz")),
           qPrintable(w.form->statusText()));
}

void Form1GermanLocaleTest::presetDecimalPointUnderGermanLocale_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("expected");
  // A half rounds to the even neighbour, so 3501.5 gives 3502 and 3500.5 gives 3500. A comma is
  // not a decimal point here, so 3501,9 gives 3501.
  QTest::newRow("3501.5 rounds up to even") << "3501.5" << 3502;
  QTest::newRow("3500.5 rounds down to even") << "3500.5" << 3500;
  QTest::newRow("comma ends the number") << "3501,9" << 3501;
}

void Form1GermanLocaleTest::presetDecimalPointUnderGermanLocale() {
  QFETCH(QString, text);
  QFETCH(int, expected);
  WindowOnChip w;
  w.form->show();
  w.child<QLineEdit>("Text3")->setText(text);
  // Pressing Command1 applies the preset in Text3. The slider and the word the chip latched must
  // both match the expected request.
  QTest::mouseClick(w.child<QPushButton>("Command1"), Qt::LeftButton);
  w.idle();
  QCOMPARE(w.slider()->value(), expected);
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordFor(expected)));
}

// QTEST_MAIN supplies main, and the moc include provides the Q_OBJECT code for a class defined in
// this .cpp.
QTEST_MAIN(Form1GermanLocaleTest)
#include "Form1GermanLocaleTest.moc"
