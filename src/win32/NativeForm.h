#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "gui/MenuChoices.h"
#include "gui/PanelSetup.h"
#include "gui/PanelView.h"
#include "gui/RemoteTuning.h"
#include "win32/KeptFocus.h"

namespace ics307 {

class CalibrationWindow;
class MappingWindow;
class MemoryWindow;
class LinePort;
class MessagePoster;
class Panel;

// The program's one window on Windows: the Panel drawn with the system's own
// controls (SCROLLBAR, EDIT, BUTTON, STATIC), laid out in twips (1/1440 inch)
// at the window's DPI, with the same names, captions, steps, focus order and
// keys as the Linux window:
//
//   name        control            role
//   HScroll1    scroll bar         requested CLK2 in kHz, 2000..30000, steps 1 / 10
//   Text1       edit, read-only    requested readout
//   Text2       edit, read-only    achieved readout
//   Text3       edit               preset of f1
//   Command1    button "f1"        sets HScroll1 from Text3
//   Text4       edit               preset of f2
//   Command2    button "f2"        sets HScroll1 from Text4
//   Label1/3    static             "2 MHz" / "30 MHz"
//   Label5      static             "kHz Soll"
//   Label2      static             "kHz  Ausgang Cl2"
//   StatusLine  static             the status band; its tooltip has the full text
//
// Keys: Tab / Shift+Tab walk the controls in that order; on the slider Left
// and Down lower it by 1 kHz, Right and Up raise it, Page Up / Page Down by
// 10 kHz, Home / End to its ends; the wheel over it moves it 1 kHz a notch
// (10 kHz with Ctrl), over Text1 turns the digit under the pointer; Ctrl+K opens the calibration anywhere in
// the window; Enter and Escape do nothing in it. A dragged thumb retunes once,
// where it is let go. The context menu (right click, Shift+F10 or the menu
// key) holds "Kalibrieren …", the check "Feinabstimmung" and
// "Frequenzumsetzung …" (the MappingWindow), with a settings file the
// memories ("Speicher", "Aktuelle Frequenz speichern …" and "Speicher
// löschen …", the MemoryWindow), and with the
// setup's connections, after a separator, the submenu "Serieller Anschluss"
// (the machine's ports and "Emulierter Chip", listed afresh as the menu
// opens) and the check "Fernsteuerung (…)".
//
// Every call is made on the thread that made the window, which runs its
// message loop and hands each message to PreTranslate first.
class NativeForm : private PanelView {
 public:
  using StatusListener = std::function<void(const std::string& full)>;

  // Makes the window (not shown yet) and its panel on `port`: the window's load.
  NativeForm(std::unique_ptr<LinePort> port, PanelSetup setup);
  ~NativeForm() override;
  NativeForm(const NativeForm&) = delete;
  NativeForm& operator=(const NativeForm&) = delete;

  void Show(int showCommand);
  HWND window() const { return window_; }
  // Keyboard handling of the message loop (accelerators, Tab, the dialog's
  // Enter and Escape): true when `message` was handled and is not to be
  // dispatched.
  bool PreTranslate(MSG& message);
  // Once the port is opened and the status shown, the message loop ends.
  void QuitWhenIdle();

  // The status line's full text (the tooltip's), and every change of it.
  const std::string& statusText() const { return shownStatus_; }
  void setStatusListener(StatusListener listener) { statusListener_ = std::move(listener); }

  // What the remote control (--listen) tunes: the window's panel.
  RemoteTuning& remoteTuning();

 private:
  static LRESULT CALLBACK SliderProc(HWND slider, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                     DWORD_PTR form);
  static LRESULT CALLBACK ReadoutProc(HWND box, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                      DWORD_PTR form);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void BuildControls();
  void Layout(UINT dpi);
  void Command(int id, int code);
  void Scrolled(int code);
  bool SliderKey(WPARAM key);
  void MoveSlider(int position);
  void Wheel(WPARAM w, LPARAM l);
  int ReadoutCharacterAt(POINT client) const;
  void ShowMenu(LPARAM where);
  void AppendMemories(HMENU menu);
  HWND PresetBox(int button) const;
  void SetText(HWND control, const std::string& utf8);
  std::string Text(HWND control) const;
  void FitReadout(HWND box, HFONT& smallerFont);
  int Scaled(int pixelsAt96) const;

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

  HWND window_ = nullptr;
  HWND hScroll1_ = nullptr;
  HWND text1_ = nullptr;
  HWND text2_ = nullptr;
  HWND text3_ = nullptr;
  HWND command1_ = nullptr;
  HWND text4_ = nullptr;
  HWND command2_ = nullptr;
  HWND label1_ = nullptr;
  HWND label3_ = nullptr;
  HWND label5_ = nullptr;
  HWND label2_ = nullptr;
  HWND statusLine_ = nullptr;
  HWND tooltip_ = nullptr;
  KeptFocus focus_;
  HACCEL accelerators_ = nullptr;
  HFONT font_ = nullptr;        // the controls' font at the window's DPI
  HFONT statusFont_ = nullptr;  // the status band's smaller one
  HFONT readoutFont_ = nullptr; // Text2's, when its readout needs a smaller one
  HFONT requestedFont_ = nullptr; // Text1's, likewise
  HBRUSH rejectedBrush_ = nullptr;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  int sliderPosition_ = 0;  // HScroll1's, whole kHz
  int sliderLow_ = 0;       // its range: the dial range under a mapping
  int sliderHigh_ = 0;
  bool wideLabels_ = false; // Label1 and Label3 name a mapping's dial ends
  bool fine_ = false;
  bool rejected_[2] = {false, false};
  bool showingPreset_ = false;  // a preset box is written by the panel, not edited
  std::string shownStatus_;
  MenuChoices menuChoices_;  // the port submenu and the remote entry, as the panel last offered them

  std::unique_ptr<CalibrationWindow> calibration_;
  std::unique_ptr<MappingWindow> mapping_;
  std::unique_ptr<MemoryWindow> memory_;
  std::unique_ptr<MessagePoster> poster_;  // outlives the panel, whose engine posts through it
  std::unique_ptr<Panel> panel_;
  StatusListener statusListener_;
};

}  // namespace ics307
