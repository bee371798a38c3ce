// The window under a dial mapping, CLK2 = multiplier x (dial + offset),
// stored in its settings file as `ics307 mapping` stores it: the slider
// runs over the dial range with its ends as labels, f1 programs the word of
// the mapped CLK2, and the dialog "Frequenzumsetzung" sets, checks and
// stores the mapping, from the mouse or the keyboard.

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <fstream>
#include <memory>
#include <string>

#include "WindowHarness.h"
#include "chip/TunedRequest.h"
#include "qt/MappingDialog.h"
#include "settings/MappingChoice.h"
#include "settings/ReferenceChoice.h"
#include "settings/UserSettings.h"

using namespace ics307;
using namespace ics307::testing;

namespace {

// A Form1 on the emulated chip with a settings file holding `mapping`
// (INI text of the [mapping] group, or nothing), set up as the program sets
// it up: the stored mapping chosen with no option over it.
struct MappedWindow {
  MappedWindow(const QString& file, const std::string& mapping)
      : chip(Ics307Emulator::Levels{}, false), port(&chip) {
    // Only a non-empty `mapping` is written, so "" leaves no settings file and the window starts
    // unmapped on the chip's own 2000 to 30000 kHz slider, as the tests that pass "" show.
    if (!mapping.empty()) std::ofstream(file.toStdString(), std::ios::binary) << mapping;
    settings = std::make_unique<UserSettings>(file.toStdString());
    Form1Setup setup = QuickTransfers();
    setup.readBack = [this] { return chip.ReadBack(); };
    setup.reference = ChooseReference(std::nullopt, *settings);
    setup.settings = settings.get();
    // An empty option set leaves ChooseMapping to the stored [mapping] group; a group it cannot
    // use comes back as storedProblem, which the form reports in its status line (see the last
    // test).
    const MappingChoice choice = ChooseMapping({}, *settings);
    setup.mapping = choice.mapping;
    setup.storedMappingProblem = choice.storedProblem.has_value();
    form = std::make_unique<Form1>(port, setup);
    // The tests begin only once the form's start-up work is done, so counts such as latchCount
    // start from a settled window.
    form->waitForIdle();
  }

  // findChild returns nullptr for a missing name, so the helpers that dereference at once assume
  // the form has that child.
  template <typename T>
  T* child(const char* name) const {
    return form->findChild<T*>(QString::fromLatin1(name));
  }
  QScrollBar* slider() const { return child<QScrollBar>("HScroll1"); }
  QString text(const char* name) const { return child<QLineEdit>(name)->text(); }
  QString label(const char* name) const { return child<QLabel>(name)->text(); }
  void click(const char* name) const {
    QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
    form->waitForIdle();
  }
  // Before "MappingAction" has run the form has no MappingDialog, and this returns nullptr.
  MappingDialog* dialog() const { return form->findChild<MappingDialog*>(); }

  Ics307Emulator chip;
  RecordingPort port;
  std::unique_ptr<UserSettings> settings;
  std::unique_ptr<Form1> form;
};

// The word the chip should latch for a CLK2 of `khz`, worked out with Tune apart from the form, so
// a comparison checks the form's mapping and does not repeat it.
std::uint32_t Clk2Word(int khz) {
  return WordValue(MakeProgrammingWord(Tune(KHz(khz).hz(), TuningMode{}).setting));
}

// The readout Tune gives for that CLK2, which Text2 must show once the form programs it.
QString AchievedClk2(int khz) {
  return QString::fromStdString(Tune(KHz(khz).hz(), TuningMode{}).achievedReadout);
}

// CLK2 = 4 × (dial − 12 kHz): the chip's 2000 to 30000 kHz map back to dial 2000 / 4 + 12 = 512 up
// to 30000 / 4 + 12 = 7512.
const char* const kTimesFour = "[mapping]\noffset_khz=-12\nmultiplier=4/1\n";
// CLK2 = −1 × (dial − 9000) = 9000 − dial: dial 7000 gives 2000 kHz, and the dial stops at 1 kHz
// (CLK2 8999) because a dial must stay above 0.
const char* const kInverted = "[mapping]\noffset_khz=-9000\nmultiplier=-1/1\n";

}  // namespace

class Form1MappingTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void theSliderRunsOverTheDialRange();
  void f1ProgramsTheMappedWord();
  void underInversionRightAndWheelUpRaiseTheDial();
  void theMenuOpensTheDialog();
  void theDialogRefusesAndExplains();
  void theDialogTakesStoresAndRetunes();
  void theDialogWorksFromTheKeyboard();
  void anUnusableStoredMappingIsSaidAndTheChipsRangeStays();

 private:
  QString File() const { return dir_->filePath(QStringLiteral("ics307.ini")); }
  std::unique_ptr<QTemporaryDir> dir_;
};

// Runs before each test, so each test has its own empty directory and settings file.
void Form1MappingTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

void Form1MappingTest::theSliderRunsOverTheDialRange() {
  MappedWindow w(File(), kTimesFour);  // dial 512..7512 kHz
  QCOMPARE(w.slider()->minimum(), 512);
  QCOMPARE(w.slider()->maximum(), 7512);
  // The window starts at the dial's low end, 512, which is CLK2 4 × 500 = 2000 kHz.
  QCOMPARE(w.slider()->value(), 512);
  QCOMPARE(w.label("Label1"), QStringLiteral("0.512 MHz"));
  QCOMPARE(w.label("Label3"), QStringLiteral("7.512 MHz"));
  // The labels take the room to the window's right edge, and their text fits it.
  for (const char* name : {"Label1", "Label3"}) {
    auto* label = w.child<QLabel>(name);
    // The mapped labels are checked at 1125 / 15, against 855 / 15 in the unmapped window of
    // theDialogTakesStoresAndRetunes.
    QCOMPARE(label->width(), 1125 / 15);
    QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
             name);
    QVERIFY(label->geometry().right() < w.form->width());
  }
  QCOMPARE(w.chip.latchCount(), 0);  // nothing sent at start
  // The status line names the stored mapping from the start, before anything has been programmed.
  QVERIFY2(w.form->statusText().contains(QStringLiteral("Frequenzumsetzung CLK2 = 4 × (Skala − 12 kHz)")),
           qPrintable(w.form->statusText()));
  // End moves the slider to dial 7512, which the mapping turns into CLK2 4 × 7500 = 30000 kHz;
  // Text1 shows the dial and Text2 the achieved CLK2.
  QTest::keyClick(w.slider(), Qt::Key_End);
  w.form->waitForIdle();
  QCOMPARE(w.slider()->value(), 7512);
  QCOMPARE(w.chip.latchedWord(), Clk2Word(30000));
  QCOMPARE(w.text("Text1"), QStringLiteral("7512"));
  QCOMPARE(w.text("Text2"), AchievedClk2(30000));
}

void Form1MappingTest::f1ProgramsTheMappedWord() {
  MappedWindow w(File(), kTimesFour);
  w.click("Command1");  // f1 3500 kHz of dial: CLK2 4 x 3488 kHz
  QCOMPARE(w.chip.latchCount(), 1);
  QCOMPARE(w.chip.latchedWord(), Clk2Word(13952));
  QCOMPARE(w.slider()->value(), 3500);
  QCOMPARE(w.text("Text1"), QStringLiteral("3500"));
  QCOMPARE(w.text("Text2"), AchievedClk2(13952));
  // The status line speaks of the dial that was reached, not of CLK2.
  QVERIFY2(w.form->statusText().contains(QStringLiteral("Skala erreicht")),
           qPrintable(w.form->statusText()));
  w.click("Command2");  // f2 7000: CLK2 27952
  QCOMPARE(w.chip.latchedWord(), Clk2Word(27952));
}

void Form1MappingTest::underInversionRightAndWheelUpRaiseTheDial() {
  MappedWindow w(File(), kInverted);  // CLK2 = 9000 kHz - dial, dial 1..7000
  QCOMPARE(w.label("Label1"), QStringLiteral("0.001 MHz"));
  QCOMPARE(w.label("Label3"), QStringLiteral("7 MHz"));
  // f1's dial of 3500 kHz under inversion gives CLK2 9000 − 3500 = 5500 kHz.
  w.click("Command1");
  QCOMPARE(w.chip.latchedWord(), Clk2Word(5500));
  // Right raises the dial to 3501 while CLK2 falls to 5499: the slider follows the dial, not CLK2.
  QTest::keyClick(w.slider(), Qt::Key_Right);
  w.form->waitForIdle();
  QCOMPARE(w.text("Text1"), QStringLiteral("3501"));
  QCOMPARE(w.chip.latchedWord(), Clk2Word(5499));
  const QPoint middle = w.slider()->rect().center();
  // One wheel notch up (angle delta 120) must also raise the dial; the step is left to the scroll
  // bar, so the test checks only that the value rose and that Text1 and the word follow it.
  QWheelEvent up(QPointF(middle), QPointF(w.slider()->mapToGlobal(middle)), QPoint(), QPoint(0, 120),
                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w.slider(), &up);
  w.form->waitForIdle();
  QVERIFY2(w.slider()->value() > 3501, qPrintable(QString::number(w.slider()->value())));
  QCOMPARE(w.text("Text1"), QString::number(w.slider()->value()));
  QCOMPARE(w.chip.latchedWord(), Clk2Word(9000 - w.slider()->value()));
}

void Form1MappingTest::theMenuOpensTheDialog() {
  MappedWindow w(File(), kTimesFour);
  QAction* action = w.child<QAction>("MappingAction");
  QVERIFY(action != nullptr);
  QCOMPARE(action->text(), QStringLiteral("Frequenzumsetzung …"));
  QVERIFY(w.form->actions().contains(action));
  // No dialog exists until the action is triggered.
  QVERIFY(w.dialog() == nullptr);
  action->trigger();
  MappingDialog* dialog = w.dialog();
  QVERIFY(dialog != nullptr);
  QVERIFY(dialog->isVisible());
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Frequenzumsetzung"));
  // The fields show the current mapping: offset −12 and the stored multiplier 4/1 written as "4".
  QCOMPARE(dialog->findChild<QLineEdit*>("Offset")->text(), QStringLiteral("-12"));
  QCOMPARE(dialog->findChild<QLineEdit*>("Multiplier")->text(), QStringLiteral("4"));
  QCOMPARE(dialog->findChild<QPushButton*>("AcceptButton")->text(), QStringLiteral("OK"));
  QCOMPARE(dialog->findChild<QPushButton*>("CheckButton")->text(), QStringLiteral("Prüfen"));
  QCOMPARE(dialog->findChild<QPushButton*>("CancelButton")->text(), QStringLiteral("Abbrechen"));
  QTest::mouseClick(dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
  QVERIFY(!dialog->isVisible());
  // Cancel leaves the mapping as it was, so the dial still ends at 7512.
  QCOMPARE(w.slider()->maximum(), 7512);
}

void Form1MappingTest::theDialogRefusesAndExplains() {
  MappedWindow w(File(), "");
  w.child<QAction>("MappingAction")->trigger();
  MappingDialog* dialog = w.dialog();
  QVERIFY(dialog != nullptr);
  auto* offset = dialog->findChild<QLineEdit*>("Offset");
  auto* multiplier = dialog->findChild<QLineEdit*>("Multiplier");
  auto* message = dialog->findChild<QLabel*>("MappingMessage");
  auto* accept = dialog->findChild<QPushButton*>("AcceptButton");
  struct Row {
    const char* offset;
    const char* multiplier;
    const char* says;
  };
  // Each row is pressed through OK and must be refused: the dialog stays open, its message gives
  // the reason and "refused" is set. For 0 with 1/2, dial = 2 × CLK2 turns 2000 to 30000 into 4000
  // to 60000, which leaves f1's 3500 outside; for 30000 with 1, dial = CLK2 − 30000 is never above
  // 0.
  for (const Row& row : {Row{"9000", "0.25", "Statt „0.25“ bitte 1/4 schreiben."},
                         Row{"+9000", "1", "erwartet wird [-]KHZ[.DDD]"},
                         Row{"0", "1/2", "f1 „3500“ (3500 kHz) liegt außerhalb der neuen Skala 4000 bis 60000 kHz"},
                         Row{"30000", "1", "ergibt keine Skala über 0 kHz"}}) {
    offset->setText(QString::fromUtf8(row.offset));
    multiplier->setText(QString::fromUtf8(row.multiplier));
    QTest::mouseClick(accept, Qt::LeftButton);
    QVERIFY2(dialog->isVisible(), row.says);
    QVERIFY2(message->text().contains(QString::fromUtf8(row.says)), qPrintable(message->text()));
    QVERIFY(message->property("refused").toBool());
  }
  // "Prüfen" says what a good entry gives, and changes nothing.
  offset->setText(QStringLiteral("-12"));
  multiplier->setText(QStringLiteral("4"));
  QTest::mouseClick(dialog->findChild<QPushButton*>("CheckButton"), Qt::LeftButton);
  // The check works out the dial range 512 to 7512 exactly as OK would.
  QCOMPARE(message->text(), QStringLiteral("CLK2 = 4 × (Skala − 12 kHz), Skala 512 bis 7512 kHz."));
  QVERIFY(!message->property("refused").toBool());
  QVERIFY(dialog->isVisible());
  // Nothing is taken: the window stays unmapped (2000 to 30000 kHz) and a fresh read of the file
  // finds no multiplier.
  QCOMPARE(w.slider()->maximum(), 30000);
  QCOMPARE(w.label("Label1"), QStringLiteral("2 MHz"));
  QCOMPARE(UserSettings(File().toStdString()).mappingMultiplierText(), std::nullopt);
}

void Form1MappingTest::theDialogTakesStoresAndRetunes() {
  MappedWindow w(File(), "");
  QCOMPARE(w.label("Label1"), QStringLiteral("2 MHz"));
  QCOMPARE(w.child<QLabel>("Label1")->width(), 855 / 15);
  w.click("Command2");  // 7000 kHz, unmapped
  QCOMPARE(w.chip.latchedWord(), Clk2Word(7000));
  w.child<QAction>("MappingAction")->trigger();
  MappingDialog* dialog = w.dialog();
  dialog->findChild<QLineEdit*>("Offset")->setText(QStringLiteral("-12"));
  dialog->findChild<QLineEdit*>("Multiplier")->setText(QStringLiteral("4"));
  QTest::mouseClick(dialog->findChild<QPushButton*>("AcceptButton"), Qt::LeftButton);
  w.form->waitForIdle();
  QVERIFY(!dialog->isVisible());
  QCOMPARE(w.slider()->minimum(), 512);
  QCOMPARE(w.slider()->maximum(), 7512);
  // The slider value is kept as a dial value, so CLK2 becomes 4 × (7000 − 12).
  QCOMPARE(w.slider()->value(), 7000);  // the dial kept
  QCOMPARE(w.label("Label1"), QStringLiteral("0.512 MHz"));
  QCOMPARE(w.label("Label3"), QStringLiteral("7.512 MHz"));
  QCOMPARE(w.chip.latchedWord(), Clk2Word(27952));  // 4 x 6988
  QCOMPARE(w.text("Text1"), QStringLiteral("7000"));
  QCOMPARE(w.text("Text2"), AchievedClk2(27952));
  QVERIFY2(w.form->statusText().contains(QStringLiteral("gespeichert")), qPrintable(w.form->statusText()));
  const UserSettings stored(File().toStdString());
  // The settings are read back from the file; the multiplier typed as "4" is stored as the
  // fraction "4/1".
  QCOMPARE(stored.mappingOffsetText(), std::optional<std::string>("-12"));
  QCOMPARE(stored.mappingMultiplierText(), std::optional<std::string>("4/1"));
}

// Offset, Tab, multiplier, Enter: the dialog needs no mouse, and Escape
// leaves it changing nothing.
void Form1MappingTest::theDialogWorksFromTheKeyboard() {
  MappedWindow w(File(), "");
  w.child<QAction>("MappingAction")->trigger();
  MappingDialog* dialog = w.dialog();
  QVERIFY(dialog != nullptr);
  // The keys go where the dialog has its focus, as they would with the
  // dialog active (the offscreen platform activates no window by itself).
  QCOMPARE(dialog->focusWidget(), dialog->findChild<QLineEdit*>("Offset"));
  QTest::keyClicks(dialog->focusWidget(), QStringLiteral("9000"));  // replaces the selected "0"
  QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
  QCOMPARE(dialog->focusWidget(), dialog->findChild<QLineEdit*>("Multiplier"));
  // Return in the multiplier field accepts it as the dialog filled it; a maximum of 21000 = 30000
  // − 9000 shows a multiplier of 1.
  QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
  w.form->waitForIdle();
  QVERIFY(!dialog->isVisible());
  QCOMPARE(w.slider()->maximum(), 21000);  // CLK2 = dial + 9000 kHz
  QCOMPARE(w.label("Label3"), QStringLiteral("21 MHz"));

  w.child<QAction>("MappingAction")->trigger();
  // The first dialog may still exist as a hidden child, so dialog() could return it; the visible
  // one is the dialog just opened.
  MappingDialog* second = nullptr;
  for (MappingDialog* d : w.form->findChildren<MappingDialog*>()) {
    if (d->isVisible()) second = d;
  }
  QVERIFY(second != nullptr);
  QCOMPARE(second->findChild<QLineEdit*>("Offset")->text(), QStringLiteral("9000"));
  QTest::keyClicks(second->focusWidget(), QStringLiteral("-9000"));
  // Escape closes the dialog with the typed offset unused, and the dial keeps its maximum of
  // 21000.
  QTest::keyClick(second->focusWidget(), Qt::Key_Escape);
  QVERIFY(!second->isVisible());
  QCOMPARE(w.slider()->maximum(), 21000);
}

void Form1MappingTest::anUnusableStoredMappingIsSaidAndTheChipsRangeStays() {
  // "nine" is no offset, so the stored group cannot be used.
  MappedWindow w(File(), "[mapping]\noffset_khz=nine\nmultiplier=4/1\n");
  QVERIFY2(w.form->statusText().contains(QStringLiteral("Gespeicherte Frequenzumsetzung in „")),
           qPrintable(w.form->statusText()));
  // The chip's own range stays, ending at 30000 kHz.
  QCOMPARE(w.slider()->maximum(), 30000);
  w.click("Command1");
  // With no mapping, f1's 3500 kHz are programmed as CLK2 itself.
  QCOMPARE(w.chip.latchedWord(), Clk2Word(3500));
}

QTEST_MAIN(Form1MappingTest)
#include "Form1MappingTest.moc"
