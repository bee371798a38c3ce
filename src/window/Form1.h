#pragma once

#include <QString>
#include <QWidget>

#include "window/Form1Setup.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace ics307 {

class LinePort;
struct RetuneResult;

// The program's one window: a slider for the CLK2 frequency (2000..30000 kHz),
// the requested and the achieved readout, two presets with their buttons f1
// and f2, and a status line for the port, the chip and rejected presets.
// Constructing it is the window's load: it opens the port and starts its
// timing; nothing is sent until the slider's value first changes.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(LinePort& port, Form1Setup setup = {}, QWidget* parent = nullptr);

  // What the status line shows (the notice, if any, above the port's state).
  QString statusText() const;

 signals:
  void statusChanged(const QString& text);

 private:
  void BuildControls();
  void Load();
  void HScroll1Change(int value);
  void Command1Click();
  void Command2Click();
  void ApplyPreset(QLineEdit* preset, const QString& button);
  void MarkPreset(QLineEdit* preset, bool rejected);
  void ReportRetune(const RetuneResult& result);
  QString PortName() const;
  QString ReadyText() const;
  void ShowStatus();

  LinePort& port_;
  Form1Setup setup_;

  QScrollBar* hScroll1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
  QLabel* statusLine_ = nullptr;

  QString portState_;  // the port, and the chip when emulated
  QString notice_;     // a rejected preset or a VCO out of the chip's range
};

}  // namespace ics307
