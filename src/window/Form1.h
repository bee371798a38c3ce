#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QString>
#include <QWidget>

#include "tuning/TuningMode.h"
#include "window/Form1Setup.h"
#include "window/RemoteTuning.h"
#include "window/StatusPart.h"

class QAction;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace ics307 {

class EngineInbox;
class LinePort;
class RetuneEngine;
class UserSettings;
struct OpenReport;
struct TransferReport;

// The program's one window: a slider for the CLK2 frequency (2000..30000 kHz),
// the requested and the achieved readout, two presets with their buttons f1
// and f2, and a status line for the port, the chip and rejected presets.
// Constructing it is the window's load: it starts the retune engine, whose
// thread opens the port and starts its timing; nothing is sent until the
// slider's value first changes. Every change shows both readouts at once and
// hands the request to the engine, which alone drives the port; what came of
// a transfer comes back to the status line when the engine reports it.
//
// The window, its controls and its handlers keep the names of the tool's
// original design, so that they can be matched with it (they are also the
// widgets' object names, which the tests look up):
//
//   name        control            role
//   Form1       the window         "ICS307-2 Programmierbarer Quarzgenerator"
//   HScroll1    scroll bar         requested CLK2 in kHz, 2000..30000, steps 1 / 10
//   Text1       text box           requested readout ("3500"), read-only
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
// the window's load, the slider's value change and the two buttons' clicks.
//
// The context menu (added to the original design) holds "Kalibrieren …"
// (Ctrl+K, the CalibrationDialog) and the checkable "Feinabstimmung". With a
// settings file the window remembers fine tuning, the two presets (when a
// preset button takes a valid one, and on close), the calibration, and on
// close the last frequency it programmed.
class Form1 : public QWidget, public RemoteTuning {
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

  // The remote control (--listen) moves the slider through these.
  RetuneEngine::Submission TuneTo(int khz) override;
  int tunedKHz() const override;
  void setTransferListener(TransferListener listener) override;
  void setRemoteNote(const std::string& note) override;

  // Blocks until the port is opened and the last change has been sent or has
  // failed, then shows what came of it. For tests and benchmarks; the window
  // itself never waits for the lines.
  void waitForIdle();

 signals:
  void statusChanged(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void DeliverReports();

 private:
  Form1(LinePort* borrowed, std::unique_ptr<LinePort> owned, Form1Setup setup, QWidget* parent);
  void BuildControls();
  void BuildMenu();
  void LoadSettings();
  void Load(LinePort* borrowed, std::unique_ptr<LinePort> owned);
  void HScroll1Change(int value);
  void Command1Click();
  void Command2Click();
  void ApplyPreset(QLineEdit* preset, const QString& button);
  void MarkPreset(QLineEdit* preset, bool rejected);
  void ShowOpened(const OpenReport& report);
  void ShowStarted();
  void ShowSlowTransfer();
  void ShowFinished(const TransferReport& report);
  void SetFine(bool fine);
  void OpenCalibration();
  void ApplyCalibration(double referenceKHz);
  void UseReference(double referenceKHz, ReferenceSource source);
  void ForgetCalibration();
  void Remember(const std::optional<std::string>& failure);
  void RetuneIfProgrammed();
  void StorePresets();
  void RecordProgrammed();
  // The settings file when it can be used, else none.
  UserSettings* Settings() const;
  // The notice the status line shows: a passing one, else a lasting one.
  const StatusPart& ShownNotice() const;
  QString ReferenceText() const;
  // What `make` says about the port, with a name that leaves its line room
  // in the band: make(fullName, shortName, args...).
  template <typename Make, typename... Args>
  StatusPart WithShortPortName(const QString& name, Make make, const Args&... args) const;
  StatusPart ReadyStatus(const QString& port, const std::optional<ChipReadback>& chip) const;
  // `bandWidth` > 0: the lines as the band shows them, that wide at most.
  QString StatusLines(const QString& notice, const QString& port, int bandWidth = 0) const;
  void ShowStatus();

  Form1Setup setup_;
  std::unique_ptr<EngineInbox> inbox_;   // outlives the engine, whose worker fills it
  std::unique_ptr<RetuneEngine> engine_;
  QTimer* slowTimer_ = nullptr;          // a running transfer has become worth telling about
  bool transferRunning_ = false;

  QScrollBar* hScroll1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
  QLabel* statusLine_ = nullptr;
  QAction* calibrateAction_ = nullptr;
  QAction* fineAction_ = nullptr;

  TuningMode mode_;    // the reference and the search every retune uses
  ReferenceSource referenceSource_ = ReferenceSource::Board;
  bool tuned_ = false;       // a retune has been asked for since the window's load
  bool programmed_ = false;  // the last transfer worked: the chip has a word to measure

  StatusPart portState_;  // the port, and the chip when emulated
  QString transferNote_;  // a slow transfer running, or how long the last one took
  StatusPart notice_;     // a rejected preset, a VCO out of the chip's range, a settings failure
  StatusPart settingsNotice_;  // the settings file cannot be used: shown while no other notice is
  std::optional<int> lastProgrammedKHz_;  // the last request a transfer programmed
  bool lastProgrammedFine_ = false;
  QString shownStatus_;   // the full text last announced by statusChanged
  QString remoteNote_;    // remote control on, and its clients

  RetuneEngine::Submission lastSubmission_;  // of the last change of the slider
  TransferListener transferListener_;
};

}  // namespace ics307
