// The window's memories: the context menu's "Speicher" (a memory chosen
// programs its word), "Aktuelle Frequenz speichern …" and "Speicher löschen
// …" with their dialog, the menu from the keyboard, and a preset box holding
// a memory's name; a settings file in a temporary directory.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "WindowHarness.h"
#include "chip/TunedRequest.h"
#include "qt/MemoryDialog.h"
#include "settings/UserSettings.h"

using namespace ics307;
using namespace ics307::testing;

namespace {

// A Form1 on the emulated chip with a settings file holding `memories`.
struct WindowWithMemories {
  // Stored runs while `settings` is initialised and writes the memories through a separate
  // UserSettings first, so the window's settings find them in the file.
  WindowWithMemories(const QString& file, const std::vector<Memory>& memories)
      : port(&chip), settings(Stored(file.toStdString(), memories)) {
    Form1Setup setup;
    setup.readBack = [this] { return chip.ReadBack(); };
    setup.settings = &settings;
    setup.slowTransfer = std::chrono::minutes(10);
    form = std::make_unique<Form1>(port, setup);
    form->waitForIdle();
  }
  static std::string Stored(const std::string& path, const std::vector<Memory>& memories) {
    UserSettings writer(path);
    // The StoreMemory results are dropped; the tests rely only on what a later read of the file
    // holds.
    for (const Memory& m : memories) (void)writer.StoreMemory(m);
    return path;
  }
  template <typename T>
  T* child(const char* name) const {
    return form->findChild<T*>(QString::fromLatin1(name));
  }
  QAction* action(const char* name) const { return child<QAction>(name); }
  // The entries of the "Speicher" submenu, one action per memory in stored order.
  QList<QAction*> memoryEntries() const { return child<QMenu>("MemoryMenu")->actions(); }
  MemoryDialog* dialog() const { return form->findChild<MemoryDialog*>(); }
  // The file is read afresh, so this shows what was written and not the window's copy; std::get
  // throws std::bad_variant_access when memories() holds anything but a MemoryList.
  std::vector<Memory> Reread() const {
    return std::get<MemoryList>(UserSettings(settings.filePath()).memories()).entries();
  }

  Ics307Emulator chip;
  RecordingPort port;
  UserSettings settings;
  std::unique_ptr<Form1> form;
};

// The word for `hz` in the coarse or fine mode, worked out with Tune apart from the window.
std::uint32_t WordForHz(std::int64_t hz, bool fine) {
  TuningMode mode;
  mode.fine = fine;
  return WordValue(MakeProgrammingWord(Tune(Hz(hz), mode).setting));
}

// One coarse memory at 7074 kHz and one fine memory at 7038.6 kHz.
const std::vector<Memory> kTwo = {{"ft8", Hz(7'074'000), false}, {"wspr", Hz(7'038'600), true}};

}  // namespace

class Form1MemoryTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void aMemoryChosenFromTheMenuProgramsItsWord();
  void theCurrentFrequencyIsStoredUnderAName();
  void aMemoryIsDeletedFromTheList();
  void theMenuOpensFromTheKeyboard();
  void aPresetBoxHoldsAMemorysName();
  void anotherProgramsMemoriesShowAsTheMenuOpens();

 private:
  QString File() const { return dir_->filePath(QStringLiteral("ics307.ini")); }
  std::unique_ptr<QTemporaryDir> dir_;
};

// Each test gets a fresh directory, so memories stored by one test never reach another.
void Form1MemoryTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

void Form1MemoryTest::aMemoryChosenFromTheMenuProgramsItsWord() {
  WindowWithMemories w(File(), kTwo);
  const QList<QAction*> entries = w.memoryEntries();
  QCOMPARE(entries.size(), 2);
  // An entry reads name, dash and frequency in kHz, with ", fein" added for a fine memory.
  QCOMPARE(entries[0]->text(), QStringLiteral("ft8 – 7074 kHz"));
  QCOMPARE(entries[1]->text(), QStringLiteral("wspr – 7038.6 kHz, fein"));
  QVERIFY(w.action("MemoryMenuAction")->isEnabled());
  entries[0]->trigger();
  w.form->waitForIdle();
  QCOMPARE(w.child<QScrollBar>("HScroll1")->value(), 7074);
  QCOMPARE(w.child<QLineEdit>("Text1")->text(), QStringLiteral("7074"));
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordForHz(7'074'000, false)));
  w.memoryEntries()[1]->trigger();
  w.form->waitForIdle();
  // The slider holds whole kHz, so 7038.6 is shown as 7039, while Text1 keeps the fine memory's
  // three decimals.
  QCOMPARE(w.child<QScrollBar>("HScroll1")->value(), 7039);
  QCOMPARE(w.child<QLineEdit>("Text1")->text(), QStringLiteral("7038.600"));
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordForHz(7'038'600, true)));
  // The fine memory is programmed in fine mode without ticking the window's "Feinabstimmung".
  QVERIFY(!w.action("FineTuningAction")->isChecked());
}

void Form1MemoryTest::theCurrentFrequencyIsStoredUnderAName() {
  WindowWithMemories w(File(), kTwo);
  w.form->show();
  // The slider move retunes to 3560 kHz, the frequency the store then records.
  w.child<QScrollBar>("HScroll1")->setValue(3560);
  w.form->waitForIdle();
  w.action("StoreMemoryAction")->trigger();
  MemoryDialog* dialog = w.dialog();
  QVERIFY(dialog != nullptr);
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Aktuelle Frequenz speichern"));
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("MemoryName"));
  QVERIFY(name != nullptr);
  // The space makes "cw 80" an invalid name.
  QTest::keyClicks(name, QStringLiteral("cw 80"));
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("MemoryAcceptButton")), Qt::LeftButton);
  QVERIFY(dialog->isVisible());  // refused: the dialog stays and says why
  QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("MemoryError"))
              ->text()
              .startsWith(QStringLiteral("„cw 80“ ist kein gültiger Name: 1 bis 32 Zeichen")));
  // A refused name writes nothing to the file.
  QCOMPARE(w.Reread().size(), std::size_t{2});
  name->clear();
  QTest::keyClicks(name, QStringLiteral("cw-80"));
  QTest::keyClick(name, Qt::Key_Return);
  QVERIFY(!dialog->isVisible());
  // The new memory is appended last and is coarse, since the window was not in fine mode.
  const std::vector<Memory> expected = {kTwo[0], kTwo[1], {"cw-80", Hz(3'560'000), false}};
  QCOMPARE(w.Reread() == expected, true);
  QVERIFY(w.form->statusText().contains(QStringLiteral("Speicher „cw-80“: 3560 kHz gespeichert.")));
  QCOMPARE(w.memoryEntries().size(), 3);
  QCOMPARE(w.memoryEntries()[2]->text(), QStringLiteral("cw-80 – 3560 kHz"));
}

void Form1MemoryTest::aMemoryIsDeletedFromTheList() {
  WindowWithMemories w(File(), kTwo);
  w.form->show();
  // The delete entry is enabled only while there are memories to delete.
  QVERIFY(w.action("DeleteMemoryAction")->isEnabled());
  w.action("DeleteMemoryAction")->trigger();
  MemoryDialog* dialog = w.dialog();
  QVERIFY(dialog != nullptr);
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Speicher löschen"));
  auto* choice = dialog->findChild<QComboBox*>(QStringLiteral("MemoryChoice"));
  QVERIFY(choice != nullptr);
  QCOMPARE(choice->count(), 2);
  QTest::keyClick(choice, Qt::Key_Down);  // "wspr"
  QCOMPARE(choice->currentText(), QStringLiteral("wspr"));
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("MemoryAcceptButton")), Qt::LeftButton);
  QVERIFY(!dialog->isVisible());
  // Only ft8 is left in the file.
  QCOMPARE(w.Reread() == std::vector<Memory>{kTwo[0]}, true);
  QCOMPARE(w.memoryEntries().size(), 1);
  QVERIFY(w.form->statusText().contains(QStringLiteral("Speicher „wspr“ (7038.6 kHz) gelöscht.")));
}

// Shift+F10 shows the window's menu under the focused slider; the arrow
// keys and Return reach a memory in "Speicher".
void Form1MemoryTest::theMenuOpensFromTheKeyboard() {
  WindowWithMemories w(File(), kTwo);
  w.form->show();
  // Shift+F10 has to reach a shown, active window for the menu to pop up.
  QVERIFY(QTest::qWaitForWindowExposed(w.form.get(), kWindowWaitMs));
  w.form->activateWindow();
  w.child<QScrollBar>("HScroll1")->setFocus();
  QTest::keyClick(w.child<QScrollBar>("HScroll1"), Qt::Key_F10, Qt::ShiftModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY(menu != nullptr);
  // The popup carries the same actions as the window, so its entry order is the one Form1MenuTest
  // checks.
  QCOMPARE(menu->actions(), w.form->actions());
  // Down to "Speicher" (past Kalibrieren, Feinabstimmung, Frequenzumsetzung),
  // Right into it, Return on its first entry.
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Down);
  QCOMPARE(menu->activeAction(), w.action("MemoryMenuAction"));
  QTest::keyClick(menu, Qt::Key_Right);
  auto* memories = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QCOMPARE(memories, w.child<QMenu>("MemoryMenu"));
  // Waits until the submenu has an entry active, so that Return selects ft8.
  QTRY_VERIFY_WITH_TIMEOUT(memories->activeAction() != nullptr, kWindowWaitMs);
  QTest::keyClick(memories, Qt::Key_Return);
  w.form->waitForIdle();
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordForHz(7'074'000, false)));
}

void Form1MemoryTest::aPresetBoxHoldsAMemorysName() {
  WindowWithMemories w(File(), kTwo);
  // The f2 box holds "WSPR" in capitals; the memory named wspr is found, its fine word is
  // programmed, and the box and the stored preset 2 keep the text as typed.
  w.child<QLineEdit>("Text4")->setText(QStringLiteral("WSPR"));
  QTest::mouseClick(w.child<QPushButton>("Command2"), Qt::LeftButton);
  w.form->waitForIdle();
  QCOMPARE(w.child<QLineEdit>("Text4")->text(), QStringLiteral("WSPR"));
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordForHz(7'038'600, true)));
  QCOMPARE(UserSettings(w.settings.filePath()).presetText(2), std::optional<std::string>("WSPR"));
  w.child<QLineEdit>("Text3")->setText(QStringLiteral("ft7"));
  QTest::mouseClick(w.child<QPushButton>("Command1"), Qt::LeftButton);
  w.form->waitForIdle();
  // "ft7" is neither a number nor a memory: the box is marked and the status line suggests ft8,
  // while the latch count stays at the one from the WSPR click.
  QVERIFY(w.child<QLineEdit>("Text3")->property("presetRejected").toBool());
  QVERIFY(w.form->statusText().startsWith(
      QStringLiteral("f1: „ft7“ ist keine Zahl und kein Speicher; ähnliche Namen: ft8.")));
  QCOMPARE(w.chip.latchCount(), 1);
}

// Memories stored or deleted by another program while the window is open
// (the command line) are in the menu as it opens, by mouse or by keyboard.
void Form1MemoryTest::anotherProgramsMemoriesShowAsTheMenuOpens() {
  using Kind = UserSettings::MemoryChange::Kind;
  // With no memories stored, "Speicher" and "Speicher löschen" start disabled.
  WindowWithMemories w(File(), {});
  w.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.form.get(), kWindowWaitMs));
  QVERIFY(!w.action("MemoryMenuAction")->isEnabled());
  QVERIFY(!w.action("DeleteMemoryAction")->isEnabled());
  // A second UserSettings on the same file stands in for the command line; the window is not told
  // of its writes.
  UserSettings commandLine(w.settings.filePath());
  QCOMPARE(commandLine.StoreMemory(kTwo[0]).kind, Kind::Added);
  QCOMPARE(commandLine.StoreMemory(kTwo[1]).kind, Kind::Added);

  // The menu from the keyboard.
  w.form->activateWindow();
  w.child<QScrollBar>("HScroll1")->setFocus();
  QTest::keyClick(w.child<QScrollBar>("HScroll1"), Qt::Key_F10, Qt::ShiftModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY(menu != nullptr);
  // Opening the menu reads the file again, so both memories stored since then are listed and the
  // entries are enabled.
  QCOMPARE(w.memoryEntries().size(), 2);
  QCOMPARE(w.memoryEntries()[0]->text(), QStringLiteral("ft8 – 7074 kHz"));
  QCOMPARE(w.memoryEntries()[1]->text(), QStringLiteral("wspr – 7038.6 kHz, fein"));
  QVERIFY(w.action("MemoryMenuAction")->isEnabled());
  QVERIFY(w.action("DeleteMemoryAction")->isEnabled());
  menu->close();

  // Deleted elsewhere, then a right click: gone from the menu. The menu
  // runs its own loop, closed here once it shows.
  QCOMPARE(commandLine.DeleteMemory("ft8").kind, Kind::Deleted);
  QStringList shown;
  // The context menu runs its own event loop, so sendEvent returns only after the popup closes;
  // this zero timer runs inside that loop, notes the entries and closes the popup.
  QTimer::singleShot(0, w.form.get(), [&] {
    for (QAction* entry : w.memoryEntries()) shown << entry->text();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), w.form->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(w.form.get(), &click);
  QCOMPARE(shown, QStringList{QStringLiteral("wspr – 7038.6 kHz, fein")});
  // Only wspr is left, so the first entry now programs wspr's fine word.
  w.memoryEntries()[0]->trigger();
  w.form->waitForIdle();
  QCOMPARE(w.chip.latchedWord(), std::optional<std::uint32_t>(WordForHz(7'038'600, true)));
}

QTEST_MAIN(Form1MemoryTest)
#include "Form1MemoryTest.moc"
