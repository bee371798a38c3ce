#pragma once

#include <chrono>
#include <string>

#include "gui/CalibrationOffer.h"
#include "chip/Frequency.h"
#include "gui/MappingOffer.h"
#include "gui/MemoryOffer.h"
#include "gui/MenuChoices.h"

namespace ics307 {

// Where the panel shows what it has to show: the Qt window on Linux, a
// Win32 window, or a test's recorder. Every call comes on the panel's thread;
// none of them may call back into the panel, and none of the Show calls may
// report the change as a user's input (moving the slider here is no
// "slider moved"). Texts are UTF-8.
class PanelView {
 public:
  enum class Elision { Middle, Right };

  // The room of one line of the status band, and how it is measured.
  struct BandRoom {
    int width = 0;
    // A port name cut shorter than this says nothing; the line then goes
    // without it, and the full text has it whole.
    int shortestName = 0;
    // Text measured in pieces can come out a little narrower than whole.
    int slack = 0;
  };

  virtual ~PanelView() = default;

  // HScroll1's value.
  virtual void ShowSlider(KHz khz) = 0;
  // HScroll1's range, whole kHz of the dial (the window's mapping's dial
  // range; without one 2000..30000), and Label1 and Label3 over its ends
  // ("2 MHz", "30 MHz"). The slider's value is shown after it.
  virtual void ShowSliderRange(KHz low, KHz high, const std::string& lowLabel,
                               const std::string& highLabel) = 0;
  // Text1 and Text2: "3500" and " 3500", or " 7074.501" in fine tuning.
  virtual void ShowReadouts(const std::string& requested, const std::string& achieved) = 0;
  // Text3 (button 1, f1) or Text4 (button 2, f2).
  virtual void ShowPreset(int button, const std::string& text) = 0;
  // What the preset box holds now, as the user may have edited it.
  virtual std::string PresetText(int button) const = 0;
  // A preset its button refused is marked until the user edits it or it is taken.
  virtual void MarkPreset(int button, bool rejected) = 0;
  // The menu's check mark at "Feinabstimmung".
  virtual void ShowFine(bool fine) = 0;
  // The band under the controls and its tooltip; `full` also goes to the
  // status file whenever it changes.
  virtual void ShowStatus(const std::string& band, const std::string& full) = 0;
  // A single shot of the slow-transfer timer: SlowTimerFired after `after`.
  virtual void StartSlowTimer(std::chrono::milliseconds after) = 0;
  virtual void StopSlowTimer() = 0;
  // A single shot of the settings timer: SettingsTimerFired after `after`.
  // A change to the settings file waits for it while another program holds
  // the file's lock, and the window's thread does not wait.
  virtual void StartSettingsTimer(std::chrono::milliseconds after) = 0;
  // The calibration dialog, window-modal, showing `offer`; its buttons call
  // the panel's EnterCalibration and ResetCalibration.
  virtual void OpenCalibration(const CalibrationOffer& offer) = 0;
  // The dialog "Frequenzumsetzung", window-modal, showing `offer`; its
  // buttons call the panel's CheckMapping and EnterMapping.
  virtual void OpenMapping(const MappingOffer& offer) = 0;
  // The memory dialog, window-modal, showing `offer`; its accept button
  // calls the panel's EnterMemory with the name typed or chosen.
  virtual void OpenMemory(const MemoryOffer& offer) = 0;
  // The context menu's memories, serial ports and remote control, whenever they or
  // their check marks change. The view hands the user's choice back through
  // the panel's MemoryChosen, StoreMemoryRequested and DeleteMemoryRequested,
  // PortChosen (the entry's index) and RemoteToggled, and calls
  // MenuOpening just before it shows the ports, so that the list is fresh.
  virtual void ShowMenuChoices(const MenuChoices& choices) = 0;

  // The locale's decimal point, which the requested readout shows in fine
  // tuning ("7074,123"); a view that does not know keeps ".".
  virtual std::string DecimalPoint() const;

  // Measuring, for cutting the status band to its room; a view that cannot
  // measure keeps the defaults, which count characters in a band that holds
  // everything. Widths are in the view's own unit (device-independent pixels).
  virtual int TextWidth(const std::string& text) const;
  virtual BandRoom Band() const;
  // `text` cut to at most `width`, with "…" where it was cut.
  virtual std::string Elided(const std::string& text, Elision where, int width) const;
  // Whether the band's lines, wrapped at its width, need more lines than it has.
  virtual bool BandOverflows(const std::string& band) const;
};

}  // namespace ics307
