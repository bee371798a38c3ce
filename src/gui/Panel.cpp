#include "gui/Panel.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "chip/Ics307.h"
#include "link/LinePort.h"
#include "gui/CalibrationTexts.h"
#include "gui/ConnectionChoices.h"
#include "gui/ConnectionTexts.h"
#include "gui/MappingEntry.h"
#include "gui/MappingTexts.h"
#include "gui/PanelView.h"
#include "gui/MemoryTexts.h"
#include "gui/ReadoutDigits.h"
#include "gui/SliderWheel.h"
#include "gui/RemoteSwitch.h"
#include "gui/StatusTexts.h"
#include "settings/StartFrequency.h"
#include "settings/StoredDial.h"
#include "settings/UserSettings.h"
#include "text/DecimalText.h"
#include "chip/Calibration.h"
#include "chip/DialMapping.h"
#include "chip/MemoryName.h"
#include "chip/RequestOrMemory.h"
#include "chip/PresetReader.h"
#include "chip/RequestRange.h"
#include "chip/TunedDial.h"
#include "chip/TunedRequest.h"
#include "engine/Poster.h"

namespace ics307 {
namespace {

// The name the panel opens; a serial port resolves it to its device.
const char* const kComName = "COM1:";
// A remote set beyond the slider's ends stops half a kHz past them, where
// the nearest whole kHz is still the end.
constexpr Hz kHalfKHz{KHz::kHzPerKHz / 2};
// Another program holds the settings file's lock for milliseconds: a change
// that found it held is tried again this often, for five seconds.
constexpr std::chrono::milliseconds kSettingsRetry{200};
constexpr int kSettingsRetries = 25;

// Runs a step so that nothing escapes into the view's event loop: what was
// thrown comes back as the status text that shows it.
template <typename Work>
std::optional<StatusPart> Guarded(Work&& work) {
  try {
    work();
    return std::nullopt;
  } catch (const std::exception& e) {
    return InternalErrorStatus(e.what());
  } catch (...) {
    return StatusPart::Same(UnknownInternalErrorText());
  }
}

// What a port threw, as the status line shows it.
StatusPart ThrownStatus(const std::string& what) {
  return what.empty() ? StatusPart::Same(UnknownInternalErrorText()) : InternalErrorStatus(what);
}

std::string ButtonName(int button) { return button == 1 ? "f1" : "f2"; }
int PresetIndex(int button) { return button == 1 ? 0 : 1; }

// A text as typed, without the blanks around it.
std::string WithoutBlanksAround(const std::string& text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A counter reading as a German user types it: blanks around it are
// dropped, and one "," stands for the point.
std::optional<double> ReadMeasured(const std::string& text) {
  std::string plain = WithoutBlanksAround(text);
  if (plain.empty()) return std::nullopt;
  if (std::count(plain.begin(), plain.end(), ',') == 1 && plain.find('.') == std::string::npos) {
    std::replace(plain.begin(), plain.end(), ',', '.');
  }
  return ReadPlainDecimal(plain);
}

// The lines of a text, and the lines joined again.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace

Panel::Panel(PanelView& view, Poster& poster, LinePort& port, PanelSetup setup)
    : Panel(view, poster, &port, nullptr, std::move(setup)) {}

Panel::Panel(PanelView& view, Poster& poster, std::unique_ptr<LinePort> port, PanelSetup setup)
    : Panel(view, poster, nullptr, std::move(port), std::move(setup)) {}

Panel::Panel(PanelView& view, Poster& poster, LinePort* borrowed, std::unique_ptr<LinePort> owned,
             PanelSetup setup)
    : view_(view),
      poster_(poster),
      setup_(std::move(setup)),
      mapping_(setup_.mapping),
      sliderKHz_(mapping_.range().lowKHz),
      requestHz_(sliderKHz_.hz()) {
  LoadSettings();
  // Under a mapping the slider runs over the dial range, and a preset
  // outside it is marked as a refused one is.
  if (!mapping_.identity()) {
    ShowRange();
    view_.ShowSlider(sliderKHz_);
    mappingText_ = MappingCheckedText(mapping_);
    dialNote_ = {DialRangeLineText(mapping_), DialRangeFullText(mapping_)};
    MarkPresetsOutside();
  }
  Load(borrowed, std::move(owned));
  // Remote control remembered on: started with the window. Given with
  // --listen, it already listens.
  if (setup_.connections != nullptr && setup_.remote != nullptr && setup_.connections->remote()) {
    if (const auto failure = Guarded([this] { SwitchRemote(true); })) notice_ = *failure;
    ShowStatus();
  }
  ShowMenu();
}

// The engine goes first, while the panel is still whole: its worker may
// still be reporting the last transfer.
Panel::~Panel() {
  engine_.reset();
  self_.End();
}

void Panel::LoadSettings() {
  mode_.referenceKHz = setup_.reference.referenceKHz;
  referenceSource_ = setup_.reference.source;
  UserSettings* settings = setup_.settings;
  if (settings == nullptr) return;
  settings->setWaitForLock(false);  // the window's thread never waits on it
  if (const auto& problem = settings->problem()) {
    settingsNotice_ = StatusPart::Same(SettingsUnusableText(ShownName(settings->filePath()), *problem));
    return;
  }
  if (setup_.reference.storedProblem) {
    notice_ = StatusPart::Same(UnusableStoredReferenceText(ShownName(settings->filePath())));
  } else if (setup_.storedMappingProblem) {
    notice_ = StatusPart::Same(UnusableStoredMappingText(ShownName(settings->filePath())));
  }
  for (int button : {1, 2}) {
    if (const auto text = settings->presetText(button)) view_.ShowPreset(button, *text);
  }
  mode_.fine = settings->fine();
  view_.ShowFine(mode_.fine);  // nothing to store or retune yet
}

void Panel::Load(LinePort* borrowed, std::unique_ptr<LinePort> owned) {
  // A port that cannot be opened is reported, not fatal: the readouts work
  // without it and the next change tries the port again.
  const auto failure = Guarded([&] {
    RetuneEngine::Setup engine;
    engine.portName = kComName;
    engine.nameOfPort = setup_.portName;
    engine.readBack = setup_.readBack;
    // The worker only files its reports and, when the queue was empty, posts
    // one delivery; a panel gone by then drops it.
    auto file = [reports = reports_, poster = &poster_,
                 self = self_.handle()](Report report) {
      if (!reports->Put(std::move(report))) return;
      poster->Post([self] {
        if (Panel* panel = self.Lock()) panel->DeliverReports();
      });
    };
    engine.callbacks.opened = [file](const OpenReport& r) { file(r); };
    engine.callbacks.started = [file](Hz request) { file(Started{request}); };
    engine.callbacks.finished = [file](const TransferReport& r) { file(r); };
    engine_ = owned ? std::make_unique<RetuneEngine>(std::move(owned), std::move(engine))
                    : std::make_unique<RetuneEngine>(*borrowed, std::move(engine));
  });
  portState_ = failure ? *failure : StatusPart::Same(PortOpeningText(kComName));
  ShowStatus();
}

void Panel::SliderMoved(KHz khz) {
  requestFine_ = false;
  sliderKHz_ = khz;
  requestHz_ = khz.hz();
  Retune();
}

// The dial frequencies the slider, the wheel and the digits keep to.
const DialRange& Panel::Range() const { return mapping_.range(); }

// Whole notches over one control: a part of a notch turned over another is
// not carried over.
int Panel::WheelNotchesFor(int target, int delta) {
  if (target != wheelTarget_) wheel_.Reset();
  wheelTarget_ = target;
  return wheel_.Add(delta);
}

void Panel::WheelOverSlider(int delta, bool large) {
  const auto failure = Guarded([this, delta, large] {
    const int notches = WheelNotchesFor(kWheelOverSlider, delta);
    const auto step = large ? SliderWheel::Step::Large : SliderWheel::Step::Small;
    const std::optional<KHz> to = SliderWheel(Range()).Turned(sliderKHz_, notches, step);
    if (!to) return;
    requestFine_ = false;
    sliderKHz_ = *to;
    requestHz_ = to->hz();
    view_.ShowSlider(sliderKHz_);
    Retune();
  });
  if (failure) notice_ = *failure;
  ShowStatus();
}

void Panel::WheelOverReadout(int delta, int index) {
  const auto failure = Guarded([this, delta, index] {
    if (!everTuned_) return;  // a blank readout has no digits to turn
    const ReadoutDigits digits(Range(), SearchMode().fine);
    const std::optional<int> place = digits.PlaceAt(requestHz_, index);
    if (!place) {
      WheelLeft();  // the decimal point, or beside the digits
      return;
    }
    const int notches = WheelNotchesFor(*place, delta);
    const std::optional<Hz> to = digits.Turned(requestHz_, *place, notches);
    if (!to) return;
    requestHz_ = *to;
    const KHz nearest = SliderWheel(Range()).NearestKHz(*to);
    if (nearest != sliderKHz_) {
      sliderKHz_ = nearest;
      view_.ShowSlider(sliderKHz_);
    }
    Retune();
  });
  if (failure) notice_ = *failure;
  ShowStatus();
}

void Panel::WheelLeft() {
  wheel_.Reset();
  wheelTarget_ = kWheelOverNothing;
}

// The window's mode, and fine tuning for a memory stored with it.
TuningMode Panel::SearchMode() const {
  TuningMode mode = mode_;
  mode.fine = mode.fine || requestFine_;
  return mode;
}

// With fine tuning "kHz Soll" shows the request (the dial under a mapping)
// to the Hz, with the locale's decimal point: its digits are the ones the
// wheel turns. Else the search's whole kHz as it shows them.
std::string Panel::RequestedReadout(const std::string& searched, const TuningMode& mode) const {
  if (!mode.fine) return searched;
  return ReadoutDigits(Range(), true).Text(requestHz_, view_.DecimalPoint());
}

// The readouts and the VCO notice come from the divider search (about 1 us)
// and are shown at once; the transfer goes to the engine, which reports back.
// The engine is handed the request worked out here.
void Panel::Retune(RetuneEngine::Repeats repeats) {
  const auto failure = Guarded([this, repeats] {
    if (!mapping_.identity()) {
      RetuneDial(repeats);
      return;
    }
    const TuningMode mode = SearchMode();
    const TunedRequest tuned = Tune(SearchRequestHz(requestHz_, mode), mode);
    view_.ShowReadouts(RequestedReadout(tuned.requestedReadout, mode), tuned.achievedReadout);
    const double vco = tuned.setting.VcoKHz;
    notice_ = chip::VcoInRange(vco) ? StatusPart{} : VcoOutOfRangeStatus(vco);
    tuned_ = true;
    everTuned_ = true;
    if (engine_) lastSubmission_ = engine_->SubmitTracked(tuned, repeats);
  });
  if (failure) portState_ = *failure;
  ShowStatus();
}

// Under a mapping: "kHz Soll" is the dial, "kHz Ausgang Cl2" the chip's
// CLK2, and the status line the dial the chip achieves. One TuneDial: the
// mapping's arithmetic and the search the unmapped window does.
void Panel::RetuneDial(RetuneEngine::Repeats repeats) {
  const TuningMode mode = SearchMode();
  auto worked = TuneDial(requestHz_, mapping_, mode);
  // The panel keeps its dial within the range; a refusal here is a fault of its own.
  if (const auto* refusal = std::get_if<std::string>(&worked)) throw std::logic_error(*refusal);
  const TunedDial& tuned = std::get<TunedDial>(worked);
  view_.ShowReadouts(RequestedReadout(tuned.requestedReadout, mode), tuned.clk2.achievedReadout);
  dialNote_ = {DialLineText(tuned.achievedReadout), DialFullText(tuned.achievedReadout, mappingText_)};
  const double vco = tuned.clk2.setting.VcoKHz;
  notice_ = chip::VcoInRange(vco) ? StatusPart{} : VcoOutOfRangeStatus(vco);
  tuned_ = true;
  everTuned_ = true;
  if (!engine_) return;
  lastSubmission_ = engine_->SubmitTracked(tuned.clk2, repeats);
  if (lastSubmission_.ticket != 0) submittedDials_.emplace_back(lastSubmission_.ticket, tuned.dial);
}

// The dial of a ticket whose transfer reports now; the tickets before it
// have reported or will never be sent.
std::optional<Hz> Panel::DialOfTicket(std::uint64_t ticket) {
  std::optional<Hz> dial;
  std::erase_if(submittedDials_, [&](const std::pair<std::uint64_t, Hz>& submitted) {
    if (submitted.first == ticket) dial = submitted.second;
    return submitted.first <= ticket;
  });
  return dial;
}

// The CLK2 the search is asked for the slider's or a remote client's request.
Hz Panel::Clk2RequestNow() const {
  if (mapping_.identity()) return SearchRequestHz(requestHz_, mode_);
  auto request = mapping_.Clk2Request(requestHz_, mode_.fine);
  if (const auto* refusal = std::get_if<std::string>(&request)) throw std::logic_error(*refusal);
  return std::get<Hz>(request);
}

void Panel::WaitForIdle() {
  if (engine_) engine_->WaitForIdle();
  DeliverReports();
}

void Panel::DeliverReports() {
  for (const Report& report : reports_->TakeAll()) {
    const auto failure = Guarded([&] {
      if (const auto* opened = std::get_if<OpenReport>(&report)) ShowOpened(*opened);
      if (std::holds_alternative<Started>(report)) ShowStarted();
      if (const auto* finished = std::get_if<TransferReport>(&report)) {
        ShowFinished(*finished);
        if (transferListener_) transferListener_(*finished);
      }
    });
    if (failure) portState_ = *failure;
  }
  ShowStatus();
}

void Panel::ShowOpened(const OpenReport& report) {
  const std::string port = ShownName(report.portName);
  if (report.thrown) {
    portState_ = ThrownStatus(*report.thrown);
  } else if (!report.opened.ok()) {
    portState_ = WithShortPortName(port, PortOpenFailedStatus, report.opened.error());
  } else if (!report.timed.ok()) {
    portState_ = WithShortPortName(port, TransferFailedStatus, report.timed.error());
  } else {
    portState_ = ReadyStatus(port, report.chip);
  }
}

void Panel::ShowStarted() {
  transferRunning_ = true;
  view_.StartSlowTimer(setup_.slowTransfer);
}

void Panel::SlowTimerFired() {
  if (!transferRunning_) return;
  transferNote_ = TransferRunningText();
  ShowStatus();
}

void Panel::ShowFinished(const TransferReport& report) {
  transferRunning_ = false;
  programmed_ = report.ok();
  view_.StopSlowTimer();
  transferNote_.clear();
  // Under a mapping the frequency recorded is the dial the transfer was for.
  // (A transfer asked for before the dialog changed the mapping keeps its dial.)
  std::optional<Hz> dial = DialOfTicket(report.ticket);
  if (!dial && mapping_.identity()) dial = report.requestHz;
  const std::string port = ShownName(report.portName);
  if (report.thrown) {
    portState_ = ThrownStatus(*report.thrown);
  } else if (!report.transfer.ok()) {
    portState_ = WithShortPortName(port, TransferFailedStatus, report.transfer.error());
  } else {
    if (setup_.recordProgrammed && dial) {
      lastProgrammedHz_ = *dial;
      lastProgrammedFine_ = report.fine;
    }
    portState_ = ReadyStatus(port, report.chip);
    if (report.took >= setup_.slowTransfer) {
      const double ms = std::chrono::duration<double, std::milli>(report.took).count();
      transferNote_ = TransferTookText(std::llround(ms));
    }
  }
}

void Panel::PresetClicked(int button) {
  const auto failure = Guarded([this, button] {
    const std::string text = view_.PresetText(button);
    if (PresetNamesMemory(button, text)) return;
    const PresetReading reading = ReadPresetHere(text);
    if (!reading.accepted()) {
      RefusePreset(button, PresetRejectedText(ButtonName(button), text, reading, sliderKHz_,
                                              mapping_.range().lowKHz, mapping_.range().highKHz));
      return;
    }
    PresetEdited(button);
    notice_ = {};
    ShowStatus();
    // A preset equal to the slider's value still programs the chip (at
    // start, or after a failure): the button asks for it.
    if (sliderKHz_ != *reading.request) {
      sliderKHz_ = *reading.request;
      view_.ShowSlider(sliderKHz_);
    }
    requestHz_ = sliderKHz_.hz();
    requestFine_ = false;
    Retune();
    if (Settings()) Remember(Settings()->StorePreset(button, text));
    ShowStatus();
  });
  if (!failure) return;
  notice_ = *failure;
  ShowStatus();
}

void Panel::RefusePreset(int button, const std::string& notice) {
  bool& rejected = presetRejected_[PresetIndex(button)];
  if (!rejected) view_.MarkPreset(button, true);
  rejected = true;
  notice_ = StatusPart::Same(notice);
  ShowStatus();
}

// A preset box's text that starts with a letter names a memory, looked up
// as the button is clicked; the box keeps the name. False: a number.
bool Panel::PresetNamesMemory(int button, const std::string& text) {
  const std::string name = WithoutBlanksAround(text);
  if (!StartsLikeMemoryName(name)) return false;
  const std::optional<MemoryList> memories = Memories();
  const Memory* memory = memories && IsMemoryName(name) ? memories->Find(name) : nullptr;
  if (memory == nullptr) {
    const std::vector<std::string> close =
        memories && IsMemoryName(name) ? CloseMemoryNames(name, *memories) : std::vector<std::string>{};
    RefusePreset(button, PresetNamesNoMemoryText(ButtonName(button), text, close, Range().lowKHz,
                                                 Range().highKHz, sliderKHz_));
    return true;
  }
  const DialRange& range = Range();
  if (!range.Contains(memory->value)) {
    RefusePreset(button, MemoryOutsideText(ButtonName(button), *memory, range.lowKHz, range.highKHz,
                                           sliderKHz_));
    return true;
  }
  PresetEdited(button);
  notice_ = {};
  TuneToMemory(*memory);
  if (Settings()) Remember(Settings()->StorePreset(button, text));
  ShowStatus();
  return true;
}

void Panel::PresetEdited(int button) {
  bool& rejected = presetRejected_[PresetIndex(button)];
  if (rejected) view_.MarkPreset(button, false);
  rejected = false;
}

template <typename Make, typename... Args>
StatusPart Panel::WithShortPortName(const std::string& name, Make make, const Args&... args) const {
  // The last part of the name ("ttyUSB0", "usb-FTDI_...-port0"), cut in the
  // middle to the room the rest of the line leaves in the band.
  const auto slash = name.rfind('/');
  const std::string tail = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::string last = tail.empty() ? name : tail;
  const PanelView::BandRoom room = view_.Band();
  StatusPart part = make(name, last, args...);
  if (view_.TextWidth(part.line) <= room.width) return part;
  const std::string probe = "W";
  const int rest = view_.TextWidth(make(name, probe, args...).line) - view_.TextWidth(probe);
  const int spare = room.width - rest - room.slack;
  const std::string shortName = spare < room.shortestName
                                    ? std::string()
                                    : view_.Elided(last, PanelView::Elision::Middle, spare);
  return make(name, shortName, args...);
}

// The port is ready: with the built-in chip, what it now delivers.
StatusPart Panel::ReadyStatus(const std::string& port, const std::optional<ChipReadback>& chip) const {
  if (!chip) return WithShortPortName(port, PortReadyStatus);
  if (mode_.fine) return StatusPart::Same(EmulatedChipFineText(chip->clk2KHz, !chip->faults.empty()));
  return StatusPart::Same(EmulatedChipText(chip->clk2TenthsKHz, !chip->faults.empty()));
}

std::string Panel::ReferenceText() const {
  switch (referenceSource_) {
    case ReferenceSource::Stored: return CalibratedReferenceText(mode_.referenceKHz);
    case ReferenceSource::Given: return GivenReferenceText(mode_.referenceKHz);
    case ReferenceSource::Board: break;
  }
  return {};
}

// The remote control, the notice, the port's state with a note on a slow
// transfer, and the reference when it is not the board's crystal, one to a line.
std::string Panel::StatusLines(const std::string& notice, const std::string& port,
                               const std::string& dial, int bandWidth) const {
  const std::string portLine = transferNote_.empty() ? port : port + ' ' + transferNote_;
  // With the remote control on, the reference shares its line: the band
  // under the controls holds three lines at most. In the band the remote
  // control's address gives way before the reference does.
  std::string remote = remoteNote_;
  std::string reference = ReferenceText();
  // Under a mapping the dial goes first on the reference's line in the band
  // and stands on a line of its own in the full text.
  std::string dialLine;
  if (bandWidth > 0 && !dial.empty()) {
    reference = reference.empty() ? dial : dial + " · " + reference;
  } else {
    dialLine = dial;
  }
  // In the band the dial's line stays whole beside the remote control when
  // the three lines hold both: squeezed onto one line the remote control's
  // address would lose its middle for nothing.
  const bool dialLineFits =
      bandWidth > 0 && !dial.empty() &&
      !remote.empty() + !notice.empty() + !portLine.empty() + !reference.empty() <= 3;
  if (!remote.empty() && !reference.empty() && !dialLineFits) {
    const std::string tail = " · " + reference;
    if (bandWidth > 0) {
      remote = view_.Elided(remote, PanelView::Elision::Middle,
                            std::max(0, bandWidth - view_.TextWidth(tail)));
    }
    remote += tail;
    reference.clear();
  }
  std::vector<std::string> lines;
  const std::string* const parts[] = {&remote, &notice, &portLine, &dialLine, &reference};
  for (const std::string* line : parts) {
    if (!line->empty()) lines.push_back(*line);
  }
  return Joined(lines);
}

const StatusPart& Panel::ShownNotice() const {
  return notice_.full.empty() ? settingsNotice_ : notice_;
}

RetuneEngine::Submission Panel::TuneTo(Hz hz) {
  lastSubmission_ = {};
  // As the slider would: a value beyond its ends stops there. Under a
  // mapping a dial beyond the range's ends stops at them: the words are
  // the mapped CLK2's, worked out from the exact dial.
  requestFine_ = false;
  const DialRange& range = mapping_.range();
  if (mapping_.identity()) {
    requestHz_ = std::clamp(hz, kMinRequestHz - kHalfKHz, kMaxRequestHz + kHalfKHz);
  } else {
    requestHz_ = std::clamp(hz, range.lowHz, range.highHz);
  }
  sliderKHz_ = std::clamp(RoundedToKHz(requestHz_), range.lowKHz, range.highKHz);
  view_.ShowSlider(sliderKHz_);
  // A radio program repeats its sets: one that leaves the word as it is sends nothing.
  Retune(RetuneEngine::Repeats::Skip);
  return lastSubmission_;
}

Hz Panel::FrequencyAsked() {
  if (!everTuned_) {
    const auto failure = Guarded([this] { ProgramStart(); });
    if (failure) notice_ = *failure;
    ShowStatus();
  }
  return requestHz_;
}

// As `ics307 serve` starts: the last frequency programmed here, else f1.
// Without a settings file (tests), f1 as the window shows it.
KHz Panel::StartKHz() const {
  if (setup_.settings != nullptr) return ChooseStartFrequency(*setup_.settings, mapping_).khz;
  const PresetReading f1 = ReadPresetHere(view_.PresetText(1));
  return f1.accepted() ? *f1.request : mapping_.range().lowKHz;
}

// A preset's text as a dial: under the identity the chip's range holds it.
PresetReading Panel::ReadPresetHere(const std::string& text) const {
  return ReadPresetDial(text, mapping_);
}

void Panel::ShowRange() {
  const DialRange& range = mapping_.range();
  view_.ShowSliderRange(range.lowKHz, range.highKHz, MHzLabelText(range.lowKHz),
                        MHzLabelText(range.highKHz));
}

// A preset that reads as a number outside the dial range is marked as a
// refused one is (and said, unless something else is); one the range holds
// loses such a mark. A preset that is no number keeps what it has.
void Panel::MarkPresetsOutside() {
  for (int button : {1, 2}) {
    const std::string text = view_.PresetText(button);
    const PresetReading reading = ReadPresetHere(text);
    bool& rejected = presetRejected_[PresetIndex(button)];
    if (reading.accepted()) {
      PresetEdited(button);
    } else if (reading.rejection == PresetRejection::OutOfRange) {
      if (!rejected) view_.MarkPreset(button, true);
      rejected = true;
      if (notice_.full.empty()) {
        notice_ = StatusPart::Same(PresetRejectedText(ButtonName(button), text, reading, sliderKHz_,
                                                      mapping_.range().lowKHz,
                                                      mapping_.range().highKHz));
      }
    }
  }
}

// Nothing was sent in this run yet, and a radio program reads the
// frequency: it gets the one serve would start on, and the chip too, so
// that the answer is what the chip makes (or would, if the transfer fails).
void Panel::ProgramStart() {
  everTuned_ = true;
  const KHz khz = StartKHz();
  sliderKHz_ = khz;
  requestHz_ = khz.hz();
  requestFine_ = false;
  view_.ShowSlider(sliderKHz_);
  Retune();
  // A VCO out of range is the more urgent notice.
  if (notice_.full.empty()) notice_ = StatusPart::Same(RemoteStartText(khz));
}

void Panel::setTransferListener(TransferListener listener) {
  transferListener_ = std::move(listener);
}

void Panel::setRemoteNote(const std::string& note) {
  remoteNote_ = note;
  ShowStatus();
}

void Panel::FineToggled(bool fine) {
  const auto failure = Guarded([this, fine] {
    mode_.fine = fine;
    requestFine_ = false;  // the user's choice from now on
    RetuneIfProgrammed();
    if (Settings()) Remember(Settings()->StoreFine(fine));
  });
  if (failure) notice_ = *failure;
  ShowStatus();
}

void Panel::CalibrateRequested() {
  const auto failure = Guarded([this] {
    // A calibration may be stored while --reference-khz overrides it.
    const bool calibrated = referenceSource_ == ReferenceSource::Stored ||
                            (Settings() && Settings()->referenceText());
    // The chip's CLK2: a calibration is measured at its output, whatever the mapping.
    calibrationRequestHz_ = Clk2RequestNow();
    calibrationMode_ = mode_;
    CalibrationOffer offer;
    offer.canMeasure = programmed_;
    offer.canReset = calibrated;
    if (programmed_) {
      const DividerSetting s = Tune(calibrationRequestHz_, mode_).setting;
      offer.intro = CalibrationSetText(
          calibrationRequestHz_, chip::Clk2KHz(mode_.referenceKHz, s.Vdw, s.Rdw, s.DividerCode),
          mode_.referenceKHz);
    } else {
      offer.intro = CalibrationNotProgrammedText();
    }
    view_.OpenCalibration(offer);
  });
  if (failure) notice_ = *failure;
  ShowStatus();
}

std::optional<std::string> Panel::EnterCalibration(const std::string& measuredText) {
  std::optional<std::string> refusal;
  const auto failure = Guarded([&] {
    const std::optional<double> measured = ReadMeasured(measuredText);
    if (!measured) {
      refusal = MeasuredNotANumberText(measuredText);
      return;
    }
    const Calibration c =
        Calibration::FromMeasurement(calibrationRequestHz_, *measured, calibrationMode_);
    if (!c.ok()) {
      refusal = CalibrationRefusedText(c);
      return;
    }
    UseReference(c.referenceKHz, ReferenceSource::Stored);
    if (Settings()) Remember(Settings()->StoreReference(c.referenceKHz));
  });
  // What was thrown is told in the dialog, which stays open.
  if (failure) refusal = failure->full;
  ShowStatus();
  return refusal;
}

void Panel::UseReference(double referenceKHz, ReferenceSource source) {
  mode_.referenceKHz = referenceKHz;
  referenceSource_ = source;
  RetuneIfProgrammed();
}

// A reference given on the command line stays for this run; a stored one
// gives way to the board's crystal.
void Panel::ResetCalibration() {
  const auto failure = Guarded([this] {
    if (referenceSource_ != ReferenceSource::Given) {
      UseReference(chip::kReferenceKHz, ReferenceSource::Board);
    }
    if (Settings()) Remember(Settings()->ForgetReference());
  });
  if (failure) notice_ = *failure;
  ShowStatus();
}

void Panel::MappingRequested() {
  const auto failure = Guarded([this] {
    MappingOffer offer;
    offer.intro = MappingIntroText(mapping_);
    offer.offsetText = mapping_.offset().Text();
    offer.multiplierText = mapping_.multiplier().ShortText();
    view_.OpenMapping(offer);
  });
  if (failure) notice_ = *failure;
  ShowStatus();
}

MappingEntry Panel::CheckMapping(const std::string& offsetText,
                                 const std::string& multiplierText) const {
  MappingEntry entry;
  try {
    entry = CheckMappingEntry(offsetText, multiplierText, view_.PresetText(1), view_.PresetText(2));
  } catch (const std::exception& e) {
    entry.message = InternalErrorText(e.what());
  } catch (...) {
    entry.message = UnknownInternalErrorText();
  }
  return entry;
}

std::optional<std::string> Panel::EnterMapping(const std::string& offsetText,
                                               const std::string& multiplierText) {
  std::optional<std::string> refusal;
  const auto failure = Guarded([&] {
    const MappingEntry entry =
        CheckMappingEntry(offsetText, multiplierText, view_.PresetText(1), view_.PresetText(2));
    if (!entry.mapping) {
      refusal = entry.message;
      return;
    }
    UseMapping(*entry.mapping);
    if (!Settings()) return;
    // The identity is stored as no mapping at all, as a file that never had one.
    if (entry.mapping->identity()) {
      Remember(Settings()->ForgetMapping());
    } else {
      Remember(Settings()->StoreMapping(entry.mapping->offset(), entry.mapping->multiplier()));
    }
  });
  // What was thrown is told in the dialog, which stays open.
  if (failure) refusal = failure->full;
  ShowStatus();
  return refusal;
}

// The slider keeps its dial when the new range holds it, else goes to the
// range's nearest end; a chip already programmed gets the words at once.
void Panel::UseMapping(const DialMapping& mapping) {
  const KHz before = sliderKHz_;
  mapping_ = mapping;
  const DialRange& range = mapping_.range();
  const bool outside = !range.Contains(requestHz_);
  if (outside) {
    sliderKHz_ = requestHz_ < range.lowHz ? range.lowKHz : range.highKHz;
    requestHz_ = sliderKHz_.hz();
  } else {
    sliderKHz_ = std::clamp(RoundedToKHz(requestHz_), range.lowKHz, range.highKHz);
  }
  ShowRange();
  view_.ShowSlider(sliderKHz_);
  mappingText_ = MappingCheckedText(mapping_);
  dialNote_ = mapping_.identity() ? StatusPart{}
                                  : StatusPart{DialRangeLineText(mapping_), DialRangeFullText(mapping_)};
  notice_ = {};
  MarkPresetsOutside();
  RetuneIfProgrammed();
  // The answer to the user's "OK" comes first; a VCO notice shows again at the next change.
  notice_ = StatusPart::Same(MappingTakenText(mapping_, sliderKHz_, outside, before));
}

// A new mode or reference changes the words for the same request: the chip
// gets them at once, as a slider change would send them.
void Panel::RetuneIfProgrammed() {
  if (tuned_) Retune();
}

void Panel::Remember(const std::optional<SettingsFailure>& failure) {
  if (failure) {
    notice_ = StatusPart::Same(SettingsNotSavedText(*failure));
  } else if (!heldNotice_.empty() && Settings() && !Settings()->pending()) {
    // What waited for the lock is written now.
    if (notice_.full == heldNotice_) notice_ = {};
    heldNotice_.clear();
  }
  RetrySettingsLater();
}

void Panel::RetrySettingsLater() {
  if (settingsTimerRunning_ || !Settings() || !Settings()->pending()) return;
  settingsTimerRunning_ = true;
  view_.StartSettingsTimer(kSettingsRetry);
}

void Panel::SettingsTimerFired() {
  settingsTimerRunning_ = false;
  const auto failure = Guarded([this] { WritePendingSettings(); });
  if (failure) notice_ = *failure;
  ShowStatus();
}

// Still held after all the shots: said so, and the changes stay kept for
// the next change (or the program's end) to write.
void Panel::WritePendingSettings() {
  UserSettings* settings = Settings();
  if (settings == nullptr || !settings->pending()) return;
  const std::optional<SettingsFailure> failure = settings->WritePending();
  if (failure || !settings->pending()) {
    settingsRetries_ = 0;
    Remember(failure);
    return;
  }
  if (++settingsRetries_ < kSettingsRetries) {
    RetrySettingsLater();
    return;
  }
  settingsRetries_ = 0;
  SettingsFailure held;
  held.cause = SettingsFailure::Cause::LockHeld;
  held.path = settings->filePath();
  held.waited = kSettingsRetry * kSettingsRetries;
  heldNotice_ = SettingsNotSavedText(held);
  notice_ = StatusPart::Same(heldNotice_);
}

UserSettings* Panel::Settings() const {
  return setup_.settings != nullptr && !setup_.settings->problem() ? setup_.settings : nullptr;
}

void Panel::StorePresets() {
  if (!Settings()) return;
  for (int button : {1, 2}) Remember(Settings()->StorePreset(button, view_.PresetText(button)));
}

// Not on every transfer: a drag or a remote client may send many.
void Panel::RecordProgrammed() {
  if (!Settings() || !lastProgrammedHz_) return;
  Remember(Settings()->RecordProgrammed(*lastProgrammedHz_, lastProgrammedFine_));
}

void Panel::MenuOpening() {
  const auto failure = Guarded([this] {
    if (setup_.connections != nullptr) setup_.connections->Relist();
  });
  if (failure) notice_ = *failure;
  const bool hadSettings = Settings() != nullptr;
  ShowMenu();  // the memories as the file holds them now
  if (failure || (hadSettings && !Settings())) ShowStatus();
}

void Panel::PortChosen(std::size_t entry) {
  const auto failure = Guarded([this, entry] {
    ConnectionChoices* choices = setup_.connections;
    if (choices == nullptr) return;
    const std::optional<PortChoice> choice = choices->ChoiceAt(entry);
    if (!choice || choices->IsCurrent(*choice)) return;
    const std::optional<SettingsFailure> notStored = choices->ChoosePort(*choice);
    SwitchPort();
    Remember(notStored);
  });
  if (failure) portState_ = *failure;
  ShowMenu();
  ShowStatus();
}

// The old port finishes what was asked of it (a remote client may wait for
// that transfer's answer) and is closed on its engine's thread; what it
// reported is shown before the new port's reports come. Through a USB
// adapter that holds the window for up to two transfers, 0.2 to 0.8 s.
void Panel::SwitchPort() {
  if (engine_) engine_->WaitForIdle();
  engine_.reset();
  DeliverReports();
  transferRunning_ = false;
  view_.StopSlowTimer();
  transferNote_.clear();
  // The new engine counts its tickets afresh.
  submittedDials_.clear();
  // As at the window's load: the new chip has no word of ours yet.
  tuned_ = false;
  programmed_ = false;
  ChosenPort made = setup_.connections->MakePort(mode_.referenceKHz);
  setup_.portName = std::move(made.name);
  setup_.readBack = std::move(made.readBack);
  setup_.recordProgrammed = !setup_.connections->port().emulated;
  Load(nullptr, std::move(made.port));
}

void Panel::RemoteToggled(bool on) {
  const auto failure = Guarded([this, on] {
    if (setup_.connections == nullptr || setup_.remote == nullptr) return;
    const std::optional<SettingsFailure> notStored = setup_.connections->ChooseRemote(on);
    SwitchRemote(on);
    Remember(notStored);
  });
  if (failure) notice_ = *failure;
  ShowMenu();
  ShowStatus();
}

// A server that cannot listen (the port taken by rigctld or another window)
// says so in the remote control's line; the menu keeps the user's choice,
// and the next start tries again.
void Panel::SwitchRemote(bool on) {
  RemoteSwitch& remote = *setup_.remote;
  if (!on) {
    remote.Stop();
    remoteNote_.clear();
    return;
  }
  if (remote.running()) return;
  remoteNote_.clear();
  if (const auto why = remote.Start()) remoteNote_ = RemoteUnavailableText(remote.address(), *why);
}

// The memories as the file holds them now: another program (the command
// line) may have stored or deleted some since the window read it. None
// without a usable settings file or when they cannot be read; a file that
// has become unusable is shown as at the window's load, and used no more.
std::optional<MemoryList> Panel::Memories() {
  UserSettings* settings = Settings();
  if (settings == nullptr) return std::nullopt;
  settings->Refresh();
  if (const auto& problem = settings->problem()) {
    settingsNotice_ = StatusPart::Same(SettingsUnusableText(ShownName(settings->filePath()), *problem));
    return std::nullopt;
  }
  MemoryReading reading = settings->memories();
  if (auto* list = std::get_if<MemoryList>(&reading)) return std::move(*list);
  return std::nullopt;
}

void Panel::TuneToMemory(const Memory& memory) {
  requestHz_ = memory.value;
  requestFine_ = memory.fine;
  const KHz nearest = SliderWheel(Range()).NearestKHz(memory.value);
  if (nearest != sliderKHz_) {
    sliderKHz_ = nearest;
    view_.ShowSlider(sliderKHz_);
  }
  Retune();
}

void Panel::MemoryChosen(std::size_t entry) {
  const auto failure = Guarded([this, entry] {
    if (entry >= shownMemories_.size()) return;
    // Looked up by name: another program may have changed the list meanwhile.
    const std::optional<MemoryList> memories = Memories();
    const Memory* memory = memories ? memories->Find(shownMemories_[entry]) : nullptr;
    if (memory == nullptr) {
      notice_ = StatusPart::Same(NoSuchMemoryText(shownMemories_[entry]));
      return;
    }
    const DialRange& range = Range();
    if (!range.Contains(memory->value)) {
      notice_ = StatusPart::Same(MemoryOutsideText("", *memory, range.lowKHz, range.highKHz, sliderKHz_));
      return;
    }
    notice_ = {};
    TuneToMemory(*memory);
  });
  if (failure) notice_ = *failure;
  ShowMenu();
  ShowStatus();
}

void Panel::StoreMemoryRequested() {
  const auto failure = Guarded([this] {
    MemoryOffer offer;
    offer.kind = MemoryOffer::Kind::Store;
    offer.title = StoreMemoryTitleText();
    offer.intro = StoreMemoryIntroText(requestHz_, SearchMode().fine);
    offer.label = MemoryNameLabelText();
    offer.accept = StoreMemoryAcceptText();
    offer.cancel = MemoryCancelText();
    memoryDialog_ = offer.kind;
    view_.OpenMemory(offer);
  });
  if (failure) notice_ = *failure;
  ShowStatus();
}

void Panel::DeleteMemoryRequested() {
  const auto failure = Guarded([this] {
    MemoryOffer offer;
    offer.kind = MemoryOffer::Kind::Delete;
    offer.title = DeleteMemoryTitleText();
    offer.intro = DeleteMemoryIntroText();
    offer.label = MemoryNameLabelText();
    offer.accept = DeleteMemoryAcceptText();
    offer.cancel = MemoryCancelText();
    if (const auto memories = Memories()) {
      for (const Memory& m : memories->entries()) offer.names.push_back(m.name);
    }
    memoryDialog_ = offer.kind;
    view_.OpenMemory(offer);
  });
  if (failure) notice_ = *failure;
  ShowStatus();
}

// The request as it stands (a dial under the mapping), with fine tuning when
// the search uses it or the request has Hz below the kHz.
std::optional<std::string> Panel::EnterMemory(const std::string& name) {
  std::optional<std::string> refusal;
  const auto failure = Guarded([&] {
    UserSettings* settings = Settings();
    if (settings == nullptr) return;
    UserSettings::MemoryChange change;
    if (memoryDialog_ == MemoryOffer::Kind::Store) {
      if (!IsMemoryName(name)) {
        refusal = BadMemoryNameText(name);
        return;
      }
      change = settings->StoreMemory(Memory{name, requestHz_, SearchMode().fine});
    } else {
      change = settings->DeleteMemory(name);
    }
    using Kind = UserSettings::MemoryChange::Kind;
    switch (change.kind) {
      case Kind::Added:
      case Kind::Replaced: {
        const MemoryList stored = Memories().value_or(MemoryList());
        const Memory* memory = stored.Find(name);
        const Memory now = memory ? *memory : Memory{name, requestHz_, SearchMode().fine};
        notice_ = StatusPart::Same(change.previous ? MemoryReplacedText(now, *change.previous)
                                                   : MemoryStoredText(now));
        Remember(std::nullopt);
        break;
      }
      case Kind::Deleted:
        notice_ = StatusPart::Same(MemoryDeletedText(change.previous.value_or(Memory{name, {}, false})));
        Remember(std::nullopt);
        break;
      case Kind::Full: refusal = MemoriesFullText(); break;
      case Kind::NotFound: refusal = NoSuchMemoryText(name); break;
      case Kind::Unreadable: refusal = MemoriesUnreadableText(change.problem); break;
      case Kind::NotWritten:
        refusal = change.failure ? SettingsNotSavedText(*change.failure) : NoSuchMemoryText(name);
        break;
    }
  });
  // What was thrown is told in the dialog, which stays open.
  if (failure) refusal = failure->full;
  ShowMenu();
  ShowStatus();
  return refusal;
}

void Panel::ShowMenu() {
  const auto failure = Guarded([this] {
    MenuChoices menu;
    shownMemories_.clear();
    const std::optional<MemoryList> memories = Memories();
    if (Settings()) {
      menu.memoryMenu = MemoryMenuText();
      if (memories) {
        for (const Memory& m : memories->entries()) {
          menu.memories.push_back({MemoryEntryText(m), false, Range().Contains(m.value)});
          shownMemories_.push_back(m.name);
        }
      }
      menu.storeMemory = MenuChoices::Entry{StoreMemoryActionText(), false, true};
      menu.deleteMemory = MenuChoices::Entry{DeleteMemoryActionText(), false, !shownMemories_.empty()};
    }
    if (const ConnectionChoices* choices = setup_.connections) {
      menu.portMenu = PortMenuText();
      menu.ports = choices->PortEntries();
      if (setup_.remote != nullptr) {
        menu.remote = MenuChoices::Entry{RemoteEntryText(setup_.remote->address()), choices->remote(), true};
      }
    }
    view_.ShowMenuChoices(menu);
  });
  if (failure) notice_ = *failure;
}

void Panel::Closing() {
  const auto failure = Guarded([this] {
    DeliverReports();  // a transfer that ended just now counts
    StorePresets();
    RecordProgrammed();
  });
  if (failure) notice_ = *failure;
  ShowStatus();
}

void Panel::Refresh() { ShowStatus(); }

void Panel::ShowStatus() {
  const PanelView::BandRoom room = view_.Band();
  const std::string full = StatusLines(ShownNotice().full, portState_.full, dialNote_.full, 0);
  // The port's line keeps to one line of the band whatever the font; the
  // texts are made to fit, this only guards against a wider font.
  const std::string portLine = view_.Elided(portState_.line, PanelView::Elision::Right, room.width);
  std::string band = StatusLines(ShownNotice().line, portLine, dialNote_.line, room.width);
  // Lines that would wrap past the band's last line keep to one line each
  // there (three at most); the full text has them whole.
  if (view_.BandOverflows(band)) {
    std::vector<std::string> lines = Lines(band);
    for (std::string& line : lines) line = view_.Elided(line, PanelView::Elision::Right, room.width);
    band = Joined(lines);
  }
  shownFull_ = full;
  view_.ShowStatus(band, full);
}

}  // namespace ics307
