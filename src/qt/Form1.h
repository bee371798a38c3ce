#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <QList>
#include <QString>
#include <QWidget>

#include "gui/PanelView.h"
#include "gui/RemoteTuning.h"
#include "qt/Form1Setup.h"

class QAction;
class QActionGroup;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;

namespace ics307 {

class LinePort;
class Panel;
class QtPoster;

// The program's one window on Linux: a slider for the CLK2 frequency
// (2000..30000 kHz), the requested and the achieved readout, two presets with
// their buttons f1 and f2, and a status line for the port, the chip and
// rejected presets. What it does is its Panel's; the window draws it with Qt
// widgets and hands the user's moves to the panel. Constructing it is the
// window's load: the panel starts the retune engine, whose thread opens the
// port; nothing is sent until the slider's value first changes. The engine's
// reports come back through a queued call on this window (QtPoster).
//
// The window, its controls and its handlers keep the names of the tool's
// original design, so that they can be matched with it (they are also the
// widgets' object names, which the tests look up):
//
//   name        control            role
//   Form1       the window         "ICS307-2 Programmierbarer Quarzgenerator"
//   HScroll1    scroll bar         requested CLK2 in kHz, 2000..30000, steps 1 / 10
//   Text1       text box           requested readout ("3500"), read-only; the wheel turns its digits
//   Text2       text box           achieved readout (" 3500"), read-only
//   Text3       text box           preset of f1 (first start: 3500)
//   Command1    push button "f1"   sets HScroll1 from Text3
//   Text4       text box           preset of f2 (first start: 7000)
//   Command2    push button "f2"   sets HScroll1 from Text4
//   Label1/3    labels             "2 MHz" / "30 MHz" over the slider's ends
//   Label5      label              "kHz Soll", caption of Text1
//   Label2      label              "kHz  Ausgang Cl2", caption of Text2
//   StatusLine  label              port state, chip read-back, notices (added)
//
// Load, HScroll1Change, Command1Click and Command2Click are the handlers of
// the window's load, the slider's value change and the two buttons' clicks;
// each hands its input to the panel.
//
// The context menu (added to the original design) holds "Kalibrieren …"
// (Ctrl+K, the CalibrationDialog), the checkable "Feinabstimmung" and
// "Frequenzumsetzung …" (the MappingDialog: the slider, the presets and
// "kHz Soll" then are the radio's dial, Label1 and Label3 its range), and
// with the setup's connections the submenu "Serieller Anschluss" (the
// machine's ports and "Emulierter Chip", listed afresh as it opens) and the
// checkable "Fernsteuerung (127.0.0.1:4532)". With a settings file the window
// remembers fine tuning, the two presets (when a preset button takes a valid
// one, and on close), the calibration, the port and the remote control, and
// on close the last frequency it programmed on a serial port.
class Form1 : public QWidget, private PanelView {
  Q_OBJECT

 public:
  // On a port that outlives the window.
  explicit Form1(LinePort& port, Form1Setup setup = {}, QWidget* parent = nullptr);
  // On a port the window owns: it is closed on the thread that drove it.
  explicit Form1(std::unique_ptr<LinePort> port, Form1Setup setup = {}, QWidget* parent = nullptr);
  // Waits for the running transfer (at most one) and lets go of the port.
  ~Form1() override;

  // The status line's full text: the notice, if any, above the port's state
  // with the port's whole name and the system's own words, and below it the
  // reference when it is not the board's crystal. The band shows the short
  // form of each; this is its tooltip. With --listen the remote control's
  // line stands on top.
  QString statusText() const;

  // What the remote control (--listen) tunes: the window's panel.
  RemoteTuning& remoteTuning();

  // Blocks until the port is opened and the last change has been sent or has
  // failed, then shows what came of it. For tests and benchmarks; the window
  // itself never waits for the lines.
  void waitForIdle();

 signals:
  void statusChanged(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The context menu lists the memories afresh as it opens.
  bool event(QEvent* event) override;
  // The wheel over the slider and over "kHz Soll" goes to the panel.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Form1(LinePort* borrowed, std::unique_ptr<LinePort> owned, Form1Setup setup, QWidget* parent);
  void BuildControls();
  void BuildMenu();
  void PopUpMenu();
  void ShowMemoryChoices(const MenuChoices& choices);
  void HScroll1Change(int value);
  void Command1Click();
  void Command2Click();
  QLineEdit* PresetBox(int button) const;

  // What the panel shows through this window.
  void ShowSlider(KHz khz) override;
  void ShowSliderRange(KHz low, KHz high, const std::string& lowLabel,
                       const std::string& highLabel) override;
  void ShowReadouts(const std::string& requested, const std::string& achieved) override;
  void ShowPreset(int button, const std::string& text) override;
  std::string PresetText(int button) const override;
  void MarkPreset(int button, bool rejected) override;
  void ShowFine(bool fine) override;
  void ShowStatus(const std::string& band, const std::string& full) override;
  void StartSlowTimer(std::chrono::milliseconds after) override;
  void StopSlowTimer() override;
  void StartSettingsTimer(std::chrono::milliseconds after) override;
  void OpenCalibration(const CalibrationOffer& offer) override;
  void OpenMapping(const MappingOffer& offer) override;
  void OpenMemory(const MemoryOffer& offer) override;
  void ShowMenuChoices(const MenuChoices& choices) override;
  int TextWidth(const std::string& text) const override;
  BandRoom Band() const override;
  std::string Elided(const std::string& text, Elision where, int width) const override;
  bool BandOverflows(const std::string& band) const override;
  std::string DecimalPoint() const override;

  QTimer* slowTimer_ = nullptr;          // a running transfer has become worth telling about
  QTimer* settingsTimer_ = nullptr;      // a change to the settings file waits for its lock
  QScrollBar* hScroll1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
  QLabel* statusLine_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label3_ = nullptr;
  QAction* calibrateAction_ = nullptr;
  QAction* fineAction_ = nullptr;
  QAction* mappingAction_ = nullptr;   // "Frequenzumsetzung …"
  QAction* memoriesSeparator_ = nullptr;
  QMenu* memoryMenu_ = nullptr;         // "Speicher"
  QList<QAction*> memoryActions_;       // entry i chooses the panel's memory entry i
  QAction* storeMemoryAction_ = nullptr;   // "Aktuelle Frequenz speichern …"
  QAction* deleteMemoryAction_ = nullptr;  // "Speicher löschen …"
  QAction* connectionsSeparator_ = nullptr;
  QMenu* portMenu_ = nullptr;          // "Serieller Anschluss"
  QActionGroup* portGroup_ = nullptr;  // its entries, one checked
  QList<QAction*> portActions_;        // entry i chooses the panel's port entry i
  QAction* remoteAction_ = nullptr;    // "Fernsteuerung (...)"
  QString shownStatus_;  // the full text last announced by statusChanged

  std::unique_ptr<QtPoster> poster_;  // outlives the panel, whose engine posts through it
  std::unique_ptr<Panel> panel_;
};

}  // namespace ics307
