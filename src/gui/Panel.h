#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "gui/MappingEntry.h"
#include "gui/MemoryOffer.h"
#include "gui/PanelSetup.h"
#include "gui/RemoteTuning.h"
#include "gui/StatusPart.h"
#include "gui/WheelNotches.h"
#include "settings/SettingsFailure.h"
#include "chip/DialRange.h"
#include "chip/DialMapping.h"
#include "chip/Frequency.h"
#include "chip/Memory.h"
#include "chip/MemoryList.h"
#include "chip/PresetReader.h"
#include "chip/TuningMode.h"
#include "engine/OpenReport.h"
#include "engine/ReportQueue.h"
#include "engine/RetuneEngine.h"
#include "engine/TransferReport.h"
#include "text/LifeToken.h"

namespace ics307 {

class LinePort;
class PanelView;
class Poster;
class UserSettings;

// What the window does, without its widgets: the slider for the CLK2
// frequency (2000..30000 kHz), the requested and the achieved readout, the
// two presets f1 and f2, fine tuning, the calibration, and the status line
// for the port, the chip, notices and the remote control. It takes the
// user's inputs and tells a PanelView what to show; the Qt window on Linux
// and a Win32 window are two such views. It is what the window's remote
// control tunes (RemoteTuning); the windows hand it over as it is.
//
// Making the panel is the window's load: it reads the settings file, starts
// the retune engine (whose thread opens the port) and shows the presets and
// the status; nothing is sent until the slider first moves. Every change
// shows both readouts at once and hands the request to the engine, which
// alone drives the port; its reports come back to the panel's thread
// through `poster`, and the status line shows them.
//
// With a settings file the panel remembers fine tuning, the two presets
// (when a button takes a valid one, and on closing), the calibration, the
// port and the remote control chosen in the context menu, and on closing the
// last frequency it programmed on a serial port. It never waits for the
// settings file's lock: a change that finds it held by another program is
// kept and tried again on the settings timer for a few seconds, then at the
// next change; what is still kept when the window is gone is the program's
// to write (WindowStart). Nothing it does throws: what
// escapes a step shows as "Interner Fehler: ..." and the panel goes on.
// Every call is made on the panel's thread.
class Panel : public RemoteTuning {
 public:
  // On a port that outlives the panel. `view` and `poster` must outlive it too.
  Panel(PanelView& view, Poster& poster, LinePort& port, PanelSetup setup = {});
  // On a port the panel owns: it is closed on the thread that drove it.
  Panel(PanelView& view, Poster& poster, std::unique_ptr<LinePort> port, PanelSetup setup = {});
  // Waits for the running transfer (at most one) and lets go of the port;
  // reports posted and not yet delivered are dropped.
  ~Panel() override;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // The user's inputs.
  void SliderMoved(KHz khz);
  void PresetClicked(int button);  // f1 = 1, f2 = 2
  void PresetEdited(int button);
  // The mouse wheel, `delta` in its units: 120 to a notch (Windows'
  // WHEEL_DELTA, Qt's angleDelta), parts of a notch from a high-resolution
  // wheel adding up to whole ones. Over the slider a notch is a small step
  // (1 kHz), with Ctrl (`large`) a large one (10 kHz), as the keys are. Over
  // "kHz Soll" a notch turns the digit at character `index` of the readout
  // (ReadoutDigits::PlaceAt: negative left of the text), down to 1 kHz, and
  // with fine tuning to 1 Hz; the slider shows the nearest whole kHz. Each
  // event retunes at most once, as a key press does: in a burst the latest
  // wins. WheelLeft: the pointer left the control, a part of a notch is
  // forgotten.
  void WheelOverSlider(int delta, bool large);
  void WheelOverReadout(int delta, int index);
  void WheelLeft();
  void FineToggled(bool fine);
  void CalibrateRequested();
  // The dialog's "Kalibrieren" with the reading typed ("7000,21"): why it
  // cannot be taken, or nothing when the new reference is in use.
  std::optional<std::string> EnterCalibration(const std::string& measured);
  // The dialog's "Kalibrierung löschen".
  void ResetCalibration();
  // The dial mapping, CLK2 = multiplier x (dial + offset): the slider, the
  // presets, "kHz Soll" and a remote client's frequency are dials, "kHz
  // Ausgang Cl2" stays CLK2, and the status line shows the dial the chip
  // achieves. MappingRequested: the context menu's "Frequenzumsetzung …"
  // opens its dialog. CheckMapping: the dialog's "Prüfen", the offset in kHz
  // and the multiplier as typed; the rule and dial range they give, or why
  // they cannot be taken (German). EnterMapping: its "OK"; why not, or
  // nothing when the mapping is in use and stored; the slider keeps its dial
  // if the new range holds it, else goes to the nearest end, and a chip
  // already programmed gets the words at once.
  void MappingRequested();
  MappingEntry CheckMapping(const std::string& offsetText, const std::string& multiplierText) const;
  std::optional<std::string> EnterMapping(const std::string& offsetText,
                                          const std::string& multiplierText);
  const DialMapping& mapping() const override { return mapping_; }
  void SlowTimerFired();
  void SettingsTimerFired();
  // The context menu's serial ports and remote control (PanelSetup's
  // connections and remote). MenuOpening: the menu or its ports are about
  // to be shown, list them and the memories afresh. PortChosen: entry
  // `entry` of MenuChoices::ports; the old port is let go after its last
  // transfer and the new one opened as at the window's load, with nothing
  // sent until the next change. RemoteToggled: the server started or
  // stopped. Both choices are remembered.
  void MenuOpening();
  // The memories (with a settings file), each a dial frequency under the
  // mapping, as the file holds them when the menu is made, a dialog opens
  // or a preset names one: another program may store some meanwhile.
  // MemoryChosen: entry `entry` of MenuChoices::memories is tuned to, its
  // fine flag applying unless fine tuning is on anyway; one outside the
  // dial range is refused in the status line. StoreMemoryRequested and
  // DeleteMemoryRequested open the memory dialog; EnterMemory is its accept
  // button with the name: why it cannot be done (German), or nothing when
  // the memory is stored or deleted.
  void MemoryChosen(std::size_t entry);
  void StoreMemoryRequested();
  void DeleteMemoryRequested();
  std::optional<std::string> EnterMemory(const std::string& name);
  void PortChosen(std::size_t entry);
  void RemoteToggled(bool on);
  // The window closes: the presets as the user left them, and where the chip is.
  void Closing();
  // Shows the status again, for a view whose room has changed.
  void Refresh();

  // The remote control (--listen): a set of `hz` (whole Hz as sent) moves
  // the slider to the nearest kHz as a key press does; the search gets the
  // Hz themselves with fine tuning on, else that kHz. A set whose word is
  // the one the chip ends on already sends nothing. Tells what the engine
  // made of the request (ticket 0: nothing was sent; unchanged: nothing
  // was needed).
  RetuneEngine::Submission TuneTo(Hz hz) override;
  // A remote client reads the frequency: what the window last asked the
  // chip for, in whole Hz (a remote set as sent, or the user's change).
  // The first read of a run before anything was asked for programs the
  // start frequency `ics307 serve` would take (the last frequency
  // programmed here, else f1), shows it and says so in the status line;
  // its answer stands even if that transfer fails.
  Hz FrequencyAsked() override;
  KHz tunedKHz() const { return sliderKHz_; }
  // Told each transfer's report once the panel has shown it.
  void setTransferListener(TransferListener listener) override;
  // The remote control's line at the top of the status line; empty: none.
  void setRemoteNote(const std::string& note) override;

  // The status line's full text: the remote control's line, the notice, the
  // port's state with its whole name and the system's own words, and the
  // reference when it is not the board's crystal. The band shows the short
  // form of each.
  const std::string& statusText() const { return shownFull_; }
  bool fine() const override { return mode_.fine; }

  // Blocks until the port is opened and the last change has been sent or has
  // failed, then shows what came of it. For tests and benchmarks.
  void WaitForIdle();

 private:
  struct Started {
    Hz request;
  };
  using Report = std::variant<OpenReport, Started, TransferReport>;

  Panel(PanelView& view, Poster& poster, LinePort* borrowed, std::unique_ptr<LinePort> owned,
        PanelSetup setup);
  void LoadSettings();
  void Load(LinePort* borrowed, std::unique_ptr<LinePort> owned);
  void SwitchPort();
  void SwitchRemote(bool on);
  void ShowMenu();
  void Retune(RetuneEngine::Repeats repeats = RetuneEngine::Repeats::Send);
  const DialRange& Range() const;
  TuningMode SearchMode() const;
  std::optional<MemoryList> Memories();
  void TuneToMemory(const Memory& memory);
  bool PresetNamesMemory(int button, const std::string& text);
  void RefusePreset(int button, const std::string& notice);
  std::string RequestedReadout(const std::string& searched, const TuningMode& mode) const;
  int WheelNotchesFor(int target, int delta);
  void RetuneDial(RetuneEngine::Repeats repeats);
  Hz Clk2RequestNow() const;
  void ProgramStart();
  KHz StartKHz() const;
  PresetReading ReadPresetHere(const std::string& text) const;
  void ShowRange();
  void MarkPresetsOutside();
  void UseMapping(const DialMapping& mapping);
  std::optional<Hz> DialOfTicket(std::uint64_t ticket);
  void DeliverReports();
  void ShowOpened(const OpenReport& report);
  void ShowStarted();
  void ShowFinished(const TransferReport& report);
  void UseReference(double referenceKHz, ReferenceSource source);
  void RetuneIfProgrammed();
  void Remember(const std::optional<SettingsFailure>& failure);
  void RetrySettingsLater();
  void WritePendingSettings();
  void StorePresets();
  void RecordProgrammed();
  UserSettings* Settings() const;
  const StatusPart& ShownNotice() const;
  std::string ReferenceText() const;
  template <typename Make, typename... Args>
  StatusPart WithShortPortName(const std::string& name, Make make, const Args&... args) const;
  StatusPart ReadyStatus(const std::string& port, const std::optional<ChipReadback>& chip) const;
  std::string StatusLines(const std::string& notice, const std::string& port,
                          const std::string& dial, int bandWidth) const;
  void ShowStatus();

  PanelView& view_;
  Poster& poster_;
  PanelSetup setup_;
  std::shared_ptr<ReportQueue<Report>> reports_ = std::make_shared<ReportQueue<Report>>();
  // Ends with the panel: a delivery posted before then finds nothing to call.
  LifeToken<Panel> self_{this};
  std::unique_ptr<RetuneEngine> engine_;

  // The dials and CLK2 are tied by this; the identity: no mapping.
  DialMapping mapping_;
  KHz sliderKHz_;
  // What the chip is asked for: the slider's value, or a remote set as it
  // was sent; the search takes it in the mode's way. A dial under a mapping.
  Hz requestHz_;
  // Under a mapping: the dial of each request handed to the engine whose
  // transfer has not reported yet, by ticket (the last frequency programmed
  // is recorded as a dial).
  std::vector<std::pair<std::uint64_t, Hz>> submittedDials_;
  TuningMode mode_;  // the reference and the search every retune uses
  // The request is a memory stored with fine tuning: searched so while the
  // window's own fine tuning is off, until the slider, a preset or a remote
  // set asks for another.
  bool requestFine_ = false;
  std::vector<std::string> shownMemories_;  // the names the menu lists, in its order
  MemoryOffer::Kind memoryDialog_ = MemoryOffer::Kind::Store;  // of the dialog last opened
  // The wheel's parts of a notch, and the control they were turned over:
  // kWheelOverSlider, or the readout digit's place.
  WheelNotches wheel_;
  int wheelTarget_ = kWheelOverNothing;
  static constexpr int kWheelOverNothing = -2;
  static constexpr int kWheelOverSlider = -1;
  ReferenceSource referenceSource_ = ReferenceSource::Board;
  bool tuned_ = false;       // a retune has been asked for since the load
  bool everTuned_ = false;   // a retune has been asked for in this run, on any port
  bool programmed_ = false;  // the last transfer worked: the chip has a word to measure
  bool transferRunning_ = false;
  bool presetRejected_[2] = {false, false};

  // The request (the search's) and mode the open calibration dialog was offered.
  Hz calibrationRequestHz_;
  TuningMode calibrationMode_;

  StatusPart portState_;         // the port, and the chip when emulated
  std::string transferNote_;     // a slow transfer running, or how long the last one took
  StatusPart notice_;            // a rejected preset, a VCO out of range, a settings failure
  StatusPart settingsNotice_;    // the settings file cannot be used: shown while no other notice is
  StatusPart dialNote_;          // under a mapping: the dial achieved, or the dial range
  std::string mappingText_;      // the mapping's rule and range, worked out once for the retunes
  bool settingsTimerRunning_ = false;
  int settingsRetries_ = 0;      // settings timer shots since a change found the lock held
  std::string heldNotice_;       // the notice that the lock stayed held, while shown
  std::optional<Hz> lastProgrammedHz_;  // the last request a transfer programmed on a serial port
  bool lastProgrammedFine_ = false;
  std::string remoteNote_;       // remote control on, and its clients
  std::string shownFull_;        // the full text last shown

  RetuneEngine::Submission lastSubmission_;  // of the last retune
  TransferListener transferListener_;
};

}  // namespace ics307
