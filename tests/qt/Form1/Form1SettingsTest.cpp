// The window's context menu, the calibration dialog and what the window
// remembers, on the emulated chip and a settings file in a temporary
// directory (the test's XDG_CONFIG_HOME points into the build tree as well).

#include <chrono>
#include <QAction>
#include <QMenu>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "HeldFlock.h"
#include "WindowHarness.h"
#include "settings/ReferenceChoice.h"
#include "settings/UserSettings.h"
#include "chip/TunedRequest.h"
#include "qt/CalibrationDialog.h"

using namespace ics307;
using namespace ics307::testing;

namespace {

// A Form1 on the emulated chip (its crystal at exactly 20000 kHz unless
// told otherwise), with a settings file and the reference chosen as the
// program chooses it.
struct WindowWithSettings {
  // Builds the emulated chip, a RecordingPort on it and the settings read from the file before the
  // body makes the window, since the setup hands the window the chip's read-back and a pointer to
  // these settings. The value given stands for a reference passed to the program. recordProgrammed
  // decides whether closing stores the last frequency sent, as
  // closingRecordsTheLastFrequencyProgrammed checks.
  explicit WindowWithSettings(const QString& file, std::optional<double> given = std::nullopt,
                              bool recordProgrammed = false)
      : chip(Ics307Emulator::Levels{}, false), port(&chip), settings(file.toStdString()) {
    Form1Setup setup;
    setup.recordProgrammed = recordProgrammed;
    // The lambda captures this, so it stays valid only while this struct lives. form is declared
    // last and is therefore destroyed first, while the chip it reads still exists.
    setup.readBack = [this] { return chip.ReadBack(); };
    // The tests below expect a given value to win over a calibration stored in the file, as
    // 19999.4 over a stored 20000.6. The stored value is used when nothing is given.
    setup.reference = ChooseReference(given, settings);
    setup.settings = &settings;
    // No note of a slow transfer: the status texts are compared whole.
    setup.slowTransfer = std::chrono::minutes(10);
    // Made in the body so that setup is complete first. waitForIdle then lets whatever the window
    // starts on its engine finish before any test looks at the status line or the chip.
    form = std::make_unique<Form1>(port, setup);
    form->waitForIdle();
  }

  template <typename T>
  T* child(const char* name) const {
    // findChild gives nullptr for an unknown name, and the callers use the pointer at once, so
    // each name passed must exist in the window.
    return form->findChild<T*>(QString::fromLatin1(name));
  }
  // Actions are found by object name like any other child, for example FineTuningAction or
  // CalibrateAction.
  QAction* action(const char* name) const { return child<QAction>(name); }
  QString text(const char* name) const { return child<QLineEdit>(name)->text(); }
  // Every move that may retune waits for the engine before the test looks.
  void click(const char* name) const {
    QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
    form->waitForIdle();
  }
  // The window has no CalibrationDialog until it is first opened, so this gives nullptr before
  // that, which ctrlKOpensTheCalibrationDialog checks.
  CalibrationDialog* dialog() const { return form->findChild<CalibrationDialog*>(); }

  // Declared in this order so that chip, port and settings exist before form is made and are still
  // alive while form is destroyed.
  Ics307Emulator chip;
  RecordingPort port;
  UserSettings settings;
  std::unique_ptr<Form1> form;
};

std::uint32_t FineWordFor(int request) {
  // Gives the word that tuning produces for request kHz on an exact 20000 kHz crystal, with the
  // second field true as in the windows with FineTuningAction checked. For example,
  // FineWordFor(7000) tunes 7 000 000 Hz.
  return WordValue(MakeProgrammingWord(Tune(KHz(request).hz(), {20000.0, true}).setting));
}

}  // namespace

// Qt Test calls init before each private slot, so every test gets its own empty temporary folder
// and has no settings file unless it writes one.
class Form1SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void contextMenuHoldsCalibrationAndFineTuning();
  void ctrlKOpensTheCalibrationDialog();
  void fineTuningShowsTheHzAndIsRemembered();
  void switchingFineTuningRetunesTheChip();
  void theDialogCalibratesStoresAndTheStatusLineSaysSo();
  void theDialogExplainsWhatItCannotUse_data();
  void theDialogExplainsWhatItCannotUse();
  void theDialogForgetsTheCalibration();
  void aGivenReferenceIsNamedAndOutlastsTheReset();
  void presetsAreRememberedWhenTakenAndOnClose();
  void aSettingsFileThatCannotBeWrittenIsReported();
  void aFolderLockedByAnotherUserHoldsNoSettingUp();
  void aSettingWaitsForTheLockWhileTheWindowGoesOn();
  void aWriteProtectedSettingsFileIsLeftAndSaidInGerman();
  void anUnreadableSettingsFileIsNamedAndNeverWritten();
  void aDeviceAtTheSettingsPathIsLeftAsItIs();
  void closingRecordsTheLastFrequencyProgrammed();
  void theDialogShowsClk2ToTheHz();

 private:
  QString File() const { return dir_->filePath(QStringLiteral("ics307.ini")); }
  // Reads a fresh UserSettings from disk, so the checks see what the window has written to the
  // file and not what it holds in memory.
  UserSettings Reread() const { return UserSettings(File().toStdString()); }

  // Replaced in each init. QTemporaryDir removes its folder when destroyed, so a test's files go
  // away with the next replacement.
  std::unique_ptr<QTemporaryDir> dir_;
};

void Form1SettingsTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

// With an empty settings folder the window shows the built-in presets 3500 and 7000 and leaves
// fine tuning unchecked. The seven actions are checked by position, so adding or reordering one
// shifts these indexes.
void Form1SettingsTest::contextMenuHoldsCalibrationAndFineTuning() {
  WindowWithSettings w(File());
  QCOMPARE(w.form->contextMenuPolicy(), Qt::ActionsContextMenu);
  const QList<QAction*> actions = w.form->actions();
  QCOMPARE(actions.size(), 7);
  QCOMPARE(actions[0]->text(), QStringLiteral("Kalibrieren …"));
  QCOMPARE(actions[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
  QCOMPARE(actions[1]->text(), QStringLiteral("Feinabstimmung"));
  QVERIFY(actions[1]->isCheckable());
  QVERIFY(!actions[1]->isChecked());  // first start: the default search
  QCOMPARE(actions[2]->text(), QStringLiteral("Frequenzumsetzung …"));
  QVERIFY(!actions[2]->isCheckable());
  // With a settings file, the memories: none stored yet.
  QVERIFY(actions[3]->isSeparator());
  QCOMPARE(actions[4]->text(), QStringLiteral("Speicher"));
  QVERIFY(actions[4]->menu() != nullptr);
  // The memory submenu and the delete action stay disabled while no memory is stored; only storing
  // the current frequency is offered.
  QVERIFY(!actions[4]->isEnabled());
  QCOMPARE(actions[5]->text(), QStringLiteral("Aktuelle Frequenz speichern …"));
  QVERIFY(actions[5]->isEnabled());
  QCOMPARE(actions[6]->text(), QStringLiteral("Speicher löschen …"));
  QVERIFY(!actions[6]->isEnabled());
  QCOMPARE(w.text("Text3"), QStringLiteral("3500"));
  QCOMPARE(w.text("Text4"), QStringLiteral("7000"));
}

void Form1SettingsTest::ctrlKOpensTheCalibrationDialog() {
  WindowWithSettings w(File());
  w.form->show();
  w.form->activateWindow();
  // A window shortcut only reaches the active window, so Ctrl+K is sent only after the window has
  // been activated.
  QVERIFY(QTest::qWaitForWindowActive(w.form.get(), kWindowWaitMs));
  QVERIFY(w.dialog() == nullptr);
  QTest::keyClick(w.form.get(), Qt::Key_K, Qt::ControlModifier);
  CalibrationDialog* dialog = w.dialog();
  QVERIFY(dialog != nullptr);
  QVERIFY(dialog->isVisible());
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Referenz kalibrieren"));
  // Nothing sent yet: nothing to measure, nothing stored to forget.
  QVERIFY(!dialog->findChild<QPushButton*>("CalibrateButton")->isEnabled());
  QVERIFY(!dialog->findChild<QPushButton*>("ResetButton")->isEnabled());
  QVERIFY(w.chip.latchCount() == 0);
}

// Two windows are opened on the same file in turn. The first turns fine tuning on and tunes; the
// second must start with fine tuning already on.
void Form1SettingsTest::fineTuningShowsTheHzAndIsRemembered() {
  {
    WindowWithSettings w(File());
    w.form->show();
    // Triggering the checkable action checks it, and the file holds the change at once, without
    // waiting for a close.
    w.action("FineTuningAction")->trigger();
    QVERIFY(Reread().fine());
    QCOMPARE(w.chip.latchCount(), 0);  // nothing was sent before, nothing now
    w.click("Command2");
    // With fine tuning on, both readouts carry three decimals to show the Hz.
    QCOMPARE(w.text("Text1"), QStringLiteral("7000.000"));
    QCOMPARE(w.text("Text2"), QStringLiteral(" 7000.000"));
    QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(FineWordFor(7000)));
    QCOMPARE(w.form->statusText(), QStringLiteral("Emulierter Chip: liefert 7000.000 kHz an CLK2."));
  }
  WindowWithSettings again(File());
  QVERIFY(again.action("FineTuningAction")->isChecked());
  // End takes the slider to its maximum, which the expected word shows to be 30000 kHz. The
  // readout must match what Tune computes for 30 MHz.
  QTest::keyClick(again.child<QScrollBar>("HScroll1"), Qt::Key_End);
  again.form->waitForIdle();
  QCOMPARE(again.text("Text2"), QString::fromStdString(Tune(Hz(30'000'000), {20000.0, true}).achievedReadout));
  QCOMPARE(again.chip.latchedWord(), std::optional<std::uint32_t>(FineWordFor(30000)));
}

void Form1SettingsTest::switchingFineTuningRetunesTheChip() {
  WindowWithSettings w(File());
  w.form->show();
  w.click("Command2");
  QCOMPARE(w.text("Text2"), QStringLiteral(" 7000"));
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordFor(7000)));
  // Clearing the recorded calls first makes the count below cover only the retune that the toggle
  // sets off.
  w.port.ClearCalls();
  w.action("FineTuningAction")->setChecked(true);
  w.form->waitForIdle();
  // Each toggle makes exactly one whole transfer. Checking the action retunes the current 7000 kHz
  // at once, taking latches from 1 to 2, and unchecking brings the count to 3.
  QCOMPARE(w.port.calls().size(), kTransferCalls);
  QCOMPARE(w.chip.latchCount(), 2);
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(FineWordFor(7000)));
  QCOMPARE(w.text("Text2"), QStringLiteral(" 7000.000"));
  w.action("FineTuningAction")->setChecked(false);
  w.form->waitForIdle();
  QCOMPARE(w.chip.latchCount(), 3);
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordFor(7000)));
  QCOMPARE(w.text("Text2"), QStringLiteral(" 7000"));
  QVERIFY(!Reread().fine());
}

// Worked number: the chip was told 7000 kHz and 7000,21 was measured, so the reference becomes
// 20000 × 7000.21 / 7000 = 20000.6 kHz. That value is stored, named on the status line and used at
// once, and the readout then shows the 7000.2 this reference reaches.
void Form1SettingsTest::theDialogCalibratesStoresAndTheStatusLineSaysSo() {
  {
    WindowWithSettings w(File());
    w.form->show();
    w.click("Command2");  // 7000 kHz, exactly 7000 on 20000 kHz
    w.action("CalibrateAction")->trigger();
    CalibrationDialog* dialog = w.dialog();
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->findChild<QLabel*>()->text().contains(QStringLiteral("7000 kHz eingestellt")));
    QVERIFY(!dialog->findChild<QPushButton*>("ResetButton")->isEnabled());
    // A German reading, with a comma.
    QTest::keyClicks(dialog->findChild<QLineEdit*>("Measured"), QStringLiteral("7000,21"));
    // Taken after the reading is typed, so only the transfers caused by the Calibrate click are
    // counted.
    const int latches = w.chip.latchCount();
    QTest::mouseClick(dialog->findChild<QPushButton*>("CalibrateButton"), Qt::LeftButton);
    w.form->waitForIdle();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(Reread().referenceText(), std::optional<std::string>("20000.6"));
    QVERIFY2(w.form->statusText().endsWith(QStringLiteral("\nKalibrierte Referenz 20000.6 kHz")),
             qPrintable(w.form->statusText()));
    // The words for 7000 kHz on the new reference went out at once.
    QCOMPARE(w.chip.latchCount(), latches + 1);
    QCOMPARE(w.text("Text2"), QStringLiteral(" 7000.2"));
  }
  // A new window on the same file must pick up the stored reference and tune with it, matching
  // Tune on 20000.6 kHz without fine tuning.
  WindowWithSettings again(File());
  QVERIFY2(again.form->statusText().contains(QStringLiteral("Kalibrierte Referenz 20000.6 kHz")),
           qPrintable(again.form->statusText()));
  again.click("Command2");
  QCOMPARE(again.text("Text2"), QString::fromStdString(Tune(Hz(7'000'000), {20000.6, false}).achievedReadout));
}

// Worked numbers for two rows: 14000 measured for 7000 kHz gives 20000 × 14000 / 7000 = 40000 kHz,
// beyond the accepted range. 2000,1 measured for 2001 kHz gives about 19991 kHz, which is within
// range, so the reason there names the VCO range instead.
void Form1SettingsTest::theDialogExplainsWhatItCannotUse_data() {
  QTest::addColumn<int>("request");
  QTest::addColumn<QString>("measured");
  QTest::addColumn<QString>("reason");
  QTest::newRow("letters") << 7000 << "abc" << "ist keine Zahl";
  QTest::newRow("empty") << 7000 << "" << "ist keine Zahl";
  QTest::newRow("two commas") << 7000 << "7,000,21" << "ist keine Zahl";
  QTest::newRow("zero") << 7000 << "0" << "über 0 kHz";
  QTest::newRow("twice") << 7000 << "14000" << "Referenz von 40000 kHz, außerhalb 5000–27000 kHz";
  QTest::newRow("VCO too slow") << 2001 << "2000,1" << "außerhalb 55–400 MHz";
}

// A refused reading leaves the dialog open with its reason, stores nothing, names no reference on
// the status line and sends no word.
void Form1SettingsTest::theDialogExplainsWhatItCannotUse() {
  QFETCH(int, request);
  QFETCH(QString, measured);
  QFETCH(QString, reason);
  WindowWithSettings w(File());
  w.form->show();
  // Setting the value directly retunes to request without key presses. waitForIdle lets that
  // transfer finish so the dialog refers to it.
  w.child<QScrollBar>("HScroll1")->setValue(request);
  w.form->waitForIdle();
  w.action("CalibrateAction")->trigger();
  CalibrationDialog* dialog = w.dialog();
  QVERIFY(dialog != nullptr);
  QTest::keyClicks(dialog->findChild<QLineEdit*>("Measured"), measured);
  const int latches = w.chip.latchCount();
  QTest::mouseClick(dialog->findChild<QPushButton*>("CalibrateButton"), Qt::LeftButton);
  w.form->waitForIdle();
  QVERIFY(dialog->isVisible());
  const QString error = dialog->findChild<QLabel*>("CalibrationError")->text();
  QVERIFY2(error.contains(reason), qPrintable(error));
  QCOMPARE(Reread().referenceText(), std::nullopt);
  QVERIFY(!w.form->statusText().contains(QStringLiteral("Referenz")));
  QCOMPARE(w.chip.latchCount(), latches);
}

void Form1SettingsTest::theDialogForgetsTheCalibration() {
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // window reads it.
  std::ofstream(File().toStdString()) << "[reference]\nkhz=20000.6\n";
  WindowWithSettings w(File());
  w.form->show();
  QVERIFY(w.form->statusText().contains(QStringLiteral("Kalibrierte Referenz 20000.6 kHz")));
  w.click("Command2");
  QCOMPARE(w.text("Text2"), QStringLiteral(" 7000.2"));
  w.action("CalibrateAction")->trigger();
  // Reset is enabled only while a calibration is stored. Clicking it removes the calibration from
  // the file and retunes to the exact 7000 kHz of the 20000 kHz crystal.
  QPushButton* reset = w.dialog()->findChild<QPushButton*>("ResetButton");
  QVERIFY(reset->isEnabled());
  QTest::mouseClick(reset, Qt::LeftButton);
  w.form->waitForIdle();
  QCOMPARE(Reread().referenceText(), std::nullopt);
  QCOMPARE(w.form->statusText(), QStringLiteral("Emulierter Chip: liefert 7000 kHz an CLK2."));
  QCOMPARE(w.text("Text2"), QStringLiteral(" 7000"));
}

void Form1SettingsTest::aGivenReferenceIsNamedAndOutlastsTheReset() {
  std::ofstream(File().toStdString()) << "[reference]\nkhz=20000.6\n";
  // The given 19999.4 kHz is named with its option in place of the stored 20000.6. Resetting
  // clears the stored value from the file but leaves the given reference in force.
  WindowWithSettings w(File(), 19999.4);
  QCOMPARE(w.form->statusText(),
           QStringLiteral("Emulierter Chip: noch nicht programmiert.\nReferenz 19999.4 kHz (--reference-khz)"));
  w.action("CalibrateAction")->trigger();
  QTest::mouseClick(w.dialog()->findChild<QPushButton*>("ResetButton"), Qt::LeftButton);
  QCOMPARE(Reread().referenceText(), std::nullopt);
  QVERIFY(w.form->statusText().endsWith(QStringLiteral("Referenz 19999.4 kHz (--reference-khz)")));
}

// The first window takes preset 1 with Command1 and edits preset 2 without using it. The second
// window on the same file must show both and tune to 14000 from the free text "14 000 kHz".
void Form1SettingsTest::presetsAreRememberedWhenTakenAndOnClose() {
  {
    WindowWithSettings w(File());
    w.form->show();
    w.child<QLineEdit>("Text3")->setText(QStringLiteral("7074"));
    w.click("Command1");
    QCOMPARE(w.child<QScrollBar>("HScroll1")->value(), 7074);
    QCOMPARE(Reread().presetText(1), std::optional<std::string>("7074"));
    // A refused preset is not taken, so not stored either.
    w.child<QLineEdit>("Text3")->setText(QStringLiteral("abc"));
    w.click("Command1");
    QCOMPARE(Reread().presetText(1), std::optional<std::string>("7074"));
    // Put back before closing, because closing stores the fields as they stand and would otherwise
    // write abc over the stored 7074.
    w.child<QLineEdit>("Text3")->setText(QStringLiteral("7074"));
    // Edited but never pressed: stored when the window closes.
    w.child<QLineEdit>("Text4")->setText(QStringLiteral("14 000 kHz"));
    QCOMPARE(Reread().presetText(2), std::nullopt);
    QVERIFY(w.form->close());
    QCOMPARE(Reread().presetText(2), std::optional<std::string>("14 000 kHz"));
  }
  WindowWithSettings again(File());
  QCOMPARE(again.text("Text3"), QStringLiteral("7074"));
  QCOMPARE(again.text("Text4"), QStringLiteral("14 000 kHz"));
  again.click("Command2");
  QCOMPARE(again.child<QScrollBar>("HScroll1")->value(), 14000);
}

void Form1SettingsTest::aSettingsFileThatCannotBeWrittenIsReported() {
  // A plain file named blocker stands where the settings file's folder should be, so no file can
  // be made or locked under it.
  std::ofstream(dir_->filePath(QStringLiteral("blocker")).toStdString()) << "x";
  WindowWithSettings w(dir_->filePath(QStringLiteral("blocker/ics307.ini")));
  w.form->show();
  w.click("Command2");
  // In German, with the system's own words in brackets.
  QVERIFY2(w.form->statusText().startsWith(QStringLiteral("Einstellung nicht gespeichert: Einstellungsdatei „") +
                                           dir_->filePath(QStringLiteral("blocker/ics307.ini")) +
                                           QStringLiteral("“ lässt sich nicht sperren (")),
           qPrintable(w.form->statusText()));
  // The window goes on: the chip was programmed all the same.
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordFor(7000)));
}

namespace {

// Reads the whole file as raw bytes, NULs included, so comparisons are byte for byte.
std::string ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Any user who may open the settings folder can flock it; that held each
// f1/f2 click up for 5 s and then showed an English failure.
void Form1SettingsTest::aFolderLockedByAnotherUserHoldsNoSettingUp() {
  // HeldFlock keeps a flock on the folder itself for as long as it lives. The window must still
  // store preset 1 and show no settings notice.
  const HeldFlock folder(dir_->path().toStdString());
  QVERIFY(folder.held());
  WindowWithSettings w(File());
  w.form->show();
  w.click("Command1");
  QCOMPARE(Reread().presetText(1), std::optional<std::string>("3500"));
  QVERIFY2(!w.form->statusText().contains(QStringLiteral("Einstellung")), qPrintable(w.form->statusText()));
}

// Another ics307 of the user's holds the lock while it writes: the window
// keeps its changes and writes them once the lock is free, and its thread
// never waits for it.
void Form1SettingsTest::aSettingWaitsForTheLockWhileTheWindowGoesOn() {
  // This separate file beside the settings file is the lock. It is made owner-only and held here,
  // as another instance would hold it.
  const QString lockFile = dir_->filePath(QStringLiteral(".ics307.ini.lock"));
  std::ofstream(lockFile.toStdString()) << "";
  QVERIFY(QFile::setPermissions(lockFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  HeldFlock other(lockFile.toStdString());
  QVERIFY(other.held());
  WindowWithSettings w(File());
  w.form->show();
  w.click("Command1");
  w.click("Command2");
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordFor(7000)));
  // While the lock is held, both clicks still program the chip and the settings file stays empty.
  QCOMPARE(ReadBytes(File()), std::string());
  QVERIFY2(!w.form->statusText().contains(QStringLiteral("Einstellung")), qPrintable(w.form->statusText()));
  other.Release();
  // The write happens later and off the window's thread, so the check polls until preset 2 appears
  // or kWindowWaitMs runs out. After that, the presets of both clicks must be in the file.
  QTRY_VERIFY_WITH_TIMEOUT(Reread().presetText(2).has_value(), kWindowWaitMs);
  QCOMPARE(Reread().presetText(1), std::optional<std::string>("3500"));
  QCOMPARE(Reread().presetText(2), std::optional<std::string>("7000"));
  QVERIFY2(!w.form->statusText().contains(QStringLiteral("Einstellung")), qPrintable(w.form->statusText()));
}

// chmod a-w froze the file: the window says so in German and leaves it
// byte for byte, also as root.
void Form1SettingsTest::aWriteProtectedSettingsFileIsLeftAndSaidInGerman() {
  const std::string frozen = "[window]\npreset1=7074\n";
  std::ofstream(File().toStdString(), std::ios::binary) << frozen;
  // Only read bits are set, for owner, group and others. Root could still write such a file, so
  // checking that the bytes are unchanged holds the window to these bits and not to a failing
  // write.
  QVERIFY(QFile::setPermissions(File(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  WindowWithSettings w(File());
  w.form->show();
  QCOMPARE(w.text("Text3"), QStringLiteral("7074"));
  w.click("Command2");
  // The notice stands above the chip's line, and the whole status is compared, so its exact
  // wording matters.
  QCOMPARE(w.form->statusText(),
           QStringLiteral("Einstellung nicht gespeichert: Einstellungsdatei „") + File() +
               QStringLiteral("“ ist schreibgeschützt (der Besitzer hat kein Schreibrecht) und bleibt unverändert.\n"
                              "Emulierter Chip: liefert 7000 kHz an CLK2."));
  QCOMPARE(ReadBytes(File()), frozen);
  QVERIFY(!(QFile::permissions(File()) & QFileDevice::WriteOwner));
}

void Form1SettingsTest::anUnreadableSettingsFileIsNamedAndNeverWritten() {
  const std::string spoiled = "[window]\npreset1=7074\n" + std::string(32, '\0');
  std::ofstream(File().toStdString(), std::ios::binary) << spoiled;
  {
    // Recording is on, fine tuning is switched and the window is closed, all of which would write
    // the file; even so, the file must remain byte for byte as it was.
    WindowWithSettings w(File(), std::nullopt, true);
    w.form->show();
    QVERIFY2(w.form->statusText().startsWith(QStringLiteral("Einstellungsdatei „") + File() +
                                             QStringLiteral("“ enthält NUL-Bytes (Zeile 3): es gelten "
                                                            "die eingebauten Werte")),
             qPrintable(w.form->statusText()));
    QCOMPARE(w.text("Text3"), QStringLiteral("3500"));  // the built-in f1, not the file's
    w.action("FineTuningAction")->trigger();
    w.click("Command2");
    QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(FineWordFor(7000)));
    // Still said while no other notice is.
    QVERIFY(w.form->statusText().contains(QStringLiteral("Einstellungsdatei")));
    QVERIFY(w.form->close());
  }
  QCOMPARE(ReadBytes(File()), spoiled);
}

void Form1SettingsTest::aDeviceAtTheSettingsPathIsLeftAsItIs() {
  // The null device's numbers, as a node of its own in the temporary folder.
  const QString device = dir_->filePath(QStringLiteral("device"));
  // Making a device node needs privilege, so where mknod is refused the test is skipped and not
  // failed.
  if (::mknod(device.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    QSKIP("this user cannot make a device node");
  }
  // The settings path is a symlink to the node, so the window meets a character device when it
  // follows the path.
  std::filesystem::create_symlink(device.toStdString(), File().toStdString());
  {
    WindowWithSettings w(File(), std::nullopt, true);
    w.form->show();
    QVERIFY2(w.form->statusText().contains(QStringLiteral("ist ein Gerät, keine Datei")),
             qPrintable(w.form->statusText()));
    w.click("Command1");
    QVERIFY(w.form->close());
  }
  // Clicking and closing with recording on must leave both the node and the link in place.
  QVERIFY(std::filesystem::is_character_file(device.toStdString()));
  QVERIFY(std::filesystem::is_symlink(File().toStdString()));
}

void Form1SettingsTest::closingRecordsTheLastFrequencyProgrammed() {
  // Runs once without recording and once with it. The file is removed at the start of each round
  // so that a value recorded in one round cannot show in the next.
  for (const bool record : {false, true}) {
    QFile::remove(File());
    WindowWithSettings w(File(), std::nullopt, record);
    w.form->show();
    w.click("Command2");
    w.child<QScrollBar>("HScroll1")->setValue(7074);
    w.form->waitForIdle();
    // Not on every transfer: only when the window closes.
    QCOMPARE(Reread().programmedText(), std::nullopt);
    QVERIFY(w.form->close());
    // Only the frequency at close, 7074, is stored, and only when recording is on. Fine tuning was
    // never switched on, so programmedFine stays false.
    QCOMPARE(Reread().programmedText(), record ? std::optional<std::string>("7074") : std::nullopt);
    QCOMPARE(Reread().programmedFine(), false);
  }
}

void Form1SettingsTest::theDialogShowsClk2ToTheHz() {
  WindowWithSettings w(File());
  w.form->show();
  w.action("FineTuningAction")->trigger();
  w.child<QScrollBar>("HScroll1")->setValue(7074);
  w.form->waitForIdle();
  w.action("CalibrateAction")->trigger();
  const QString intro = w.dialog()->findChild<QLabel*>()->text();
  // Readouts carry a leading space, as in " 7000", so the text is trimmed before it is searched
  // for in the dialog's text.
  const QString clk2 =
      QString::fromStdString(Tune(Hz(7'074'000), {20000.0, true}).achievedReadout).trimmed();
  QVERIFY2(intro.contains(QStringLiteral("CLK2 rechnerisch ") + clk2 + QStringLiteral(" kHz bei")),
           qPrintable(intro));
  // Three digits after the point mean the dialog gives CLK2 to the Hz.
  QCOMPARE(clk2.section(QLatin1Char('.'), 1).size(), 3);
}

QTEST_MAIN(Form1SettingsTest)
#include "Form1SettingsTest.moc"
