#include "window/Form1.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>

#include "chip/Ics307.h"
#include "chiplink/LinePort.h"
#include "tuning/PresetReader.h"
#include "settings/UserSettings.h"
#include "tuning/RequestRange.h"
#include "tuning/TunedRequest.h"
#include "usecase/RetuneEngine.h"
#include "window/CalibrationDialog.h"
#include "window/EngineInbox.h"
#include "window/StatusTexts.h"

namespace ics307 {
namespace {

// The controls are placed in twips, 1/1440 inch; at the classic 96 dpi that is
// 15 twips per pixel. Qt positions widgets in device-independent pixels and
// scales them itself, so the layout holds at any display scaling.
constexpr int kTwipsPerPixel = 15;
constexpr int Px(int twips) { return twips / kTwipsPerPixel; }
QRect TwipsRect(int left, int top, int width, int height) {
  return {Px(left), Px(top), Px(width), Px(height)};
}

// The name the window opens; a serial port resolves it to its device.
const char* const kComName = "COM1:";

constexpr int kHzPerKHz = 1000;
constexpr int kSmallStepKHz = 1;
constexpr int kLargeStepKHz = 10;
const char* const kTitle = "ICS307-2 Programmierbarer Quarzgenerator";

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* box = new QLineEdit(text, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  return button;
}

// The readout boxes keep the original design's 57 pixels; a readout that
// does not fit (fine tuning's " 30000.900") gets a smaller font instead of
// losing its first digits, down to 7 pixels. A line edit keeps about 4
// pixels of frame and margin on each side.
void FitText(QLineEdit* box) {
  constexpr int kFrameAndMargins = 8;
  constexpr int kSmallestPixels = 7;
  QFont font = box->parentWidget()->font();
  const int available = box->width() - kFrameAndMargins;
  int pixels = QFontInfo(font).pixelSize();
  while (pixels > kSmallestPixels && QFontMetrics(font).horizontalAdvance(box->text()) > available) {
    font.setPixelSize(--pixels);
  }
  box->setFont(font);
  box->setCursorPosition(0);
}

// Runs a handler's work so that nothing escapes into the event loop: what
// was thrown comes back as the status text that shows it.
template <typename Work>
std::optional<StatusPart> Guarded(Work&& work) {
  try {
    work();
    return std::nullopt;
  } catch (const std::exception& e) {
    return InternalErrorStatus(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    return StatusPart::Same(UnknownInternalErrorText());
  }
}

// A port name cut shorter than this (device-independent pixels) says
// nothing; the line then goes without it, and the tooltip has it whole.
constexpr int kShortestPortPixels = 60;
// Text measured in pieces can come out a pixel or two narrower than whole.
constexpr int kMeasuringSlack = 4;


// What a port threw, as the status line shows it.
StatusPart ThrownStatus(const std::string& what) {
  return what.empty() ? StatusPart::Same(UnknownInternalErrorText())
                      : InternalErrorStatus(QString::fromLocal8Bit(what));
}

}  // namespace

Form1::Form1(LinePort& port, Form1Setup setup, QWidget* parent)
    : Form1(&port, nullptr, std::move(setup), parent) {}

Form1::Form1(std::unique_ptr<LinePort> port, Form1Setup setup, QWidget* parent)
    : Form1(nullptr, std::move(port), std::move(setup), parent) {}

Form1::Form1(LinePort* borrowed, std::unique_ptr<LinePort> owned, Form1Setup setup,
             QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)), inbox_(std::make_unique<EngineInbox>()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kTitle));
  setFixedSize(Px(7125), Px(3645));
  BuildControls();
  BuildMenu();
  LoadSettings();
  Load(borrowed, std::move(owned));
}

// The engine goes first, while the window is still whole: its worker may
// still be reporting the last transfer.
Form1::~Form1() { engine_.reset(); }

void Form1::BuildControls() {
  hScroll1_ = new QScrollBar(Qt::Horizontal, this);
  hScroll1_->setObjectName(QStringLiteral("HScroll1"));
  hScroll1_->setGeometry(TwipsRect(600, 600, 6015, 375));
  hScroll1_->setRange(kMinRequestKHz, kMaxRequestKHz);
  hScroll1_->setSingleStep(kSmallStepKHz);
  hScroll1_->setPageStep(kLargeStepKHz);
  hScroll1_->setValue(kMinRequestKHz);
  // A scroll bar takes no keyboard focus by default; this one starts with it.
  hScroll1_->setFocusPolicy(Qt::StrongFocus);
  // QScrollBar inverts its controls so that the wheel scrolls a document the
  // familiar way; as a side effect Right lowered the value and Left raised it.
  // For a frequency, Right and wheel-up raise it.
  hScroll1_->setInvertedControls(false);
  // Only the release of a dragged thumb changes the value; the positions
  // passed on the way start no retune.
  hScroll1_->setTracking(false);

  text1_ = MakeTextBox(this, "Text1", QStringLiteral(" "), TwipsRect(720, 1560, 855, 375));
  text2_ = MakeTextBox(this, "Text2", QStringLiteral(" "), TwipsRect(3360, 1560, 855, 375));
  // The readouts are written by the program only.
  text1_->setReadOnly(true);
  text2_->setReadOnly(true);
  text3_ = MakeTextBox(this, "Text3", QStringLiteral("3500"), TwipsRect(720, 2520, 855, 375));
  command1_ = MakeButton(this, "Command1", QStringLiteral("f1"), TwipsRect(1920, 2520, 735, 375));
  text4_ = MakeTextBox(this, "Text4", QStringLiteral("7000"), TwipsRect(3480, 2520, 735, 375));
  command2_ = MakeButton(this, "Command2", QStringLiteral("f2"), TwipsRect(4560, 2520, 735, 375));

  MakeLabel(this, "Label1", QStringLiteral("2 MHz"), TwipsRect(600, 240, 855, 255));
  MakeLabel(this, "Label3", QStringLiteral("30 MHz"), TwipsRect(6000, 240, 855, 255));
  MakeLabel(this, "Label5", QStringLiteral("kHz Soll"), TwipsRect(1680, 1680, 855, 255));
  MakeLabel(this, "Label2", QStringLiteral("kHz  Ausgang Cl2"), TwipsRect(4440, 1680, 1695, 375));

  // The free band under the controls (they end at 2895 twips) holds the
  // status line; the client area keeps its size.
  statusLine_ = MakeLabel(this, "StatusLine", QString(), TwipsRect(120, 2955, 6885, 660));
  statusLine_->setWordWrap(true);
  statusLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  statusLine_->setTextFormat(Qt::PlainText);
  QFont small = statusLine_->font();
  small.setPixelSize(11);
  statusLine_->setFont(small);

  setTabOrder(hScroll1_, text1_);
  setTabOrder(text1_, text2_);
  setTabOrder(text2_, text3_);
  setTabOrder(text3_, command1_);
  setTabOrder(command1_, text4_);
  setTabOrder(text4_, command2_);
  hScroll1_->setFocus();

  connect(hScroll1_, &QScrollBar::valueChanged, this, &Form1::HScroll1Change);
  connect(command1_, &QPushButton::clicked, this, &Form1::Command1Click);
  connect(command2_, &QPushButton::clicked, this, &Form1::Command2Click);
  connect(text3_, &QLineEdit::textEdited, this, [this] { MarkPreset(text3_, false); });
  connect(text4_, &QLineEdit::textEdited, this, [this] { MarkPreset(text4_, false); });

  slowTimer_ = new QTimer(this);
  slowTimer_->setSingleShot(true);
  connect(slowTimer_, &QTimer::timeout, this, &Form1::ShowSlowTransfer);
}

void Form1::BuildMenu() {
  // A right click on the window (not on a box or the slider, which have
  // menus of their own) shows these; their shortcuts work anywhere in it.
  setContextMenuPolicy(Qt::ActionsContextMenu);
  calibrateAction_ = new QAction(CalibrateActionText(), this);
  calibrateAction_->setObjectName(QStringLiteral("CalibrateAction"));
  calibrateAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  calibrateAction_->setShortcutContext(Qt::WindowShortcut);
  fineAction_ = new QAction(FineTuningActionText(), this);
  fineAction_->setObjectName(QStringLiteral("FineTuningAction"));
  fineAction_->setCheckable(true);
  addAction(calibrateAction_);
  addAction(fineAction_);
  connect(calibrateAction_, &QAction::triggered, this, &Form1::OpenCalibration);
  connect(fineAction_, &QAction::toggled, this, &Form1::SetFine);
}

void Form1::LoadSettings() {
  mode_.referenceKHz = setup_.reference.referenceKHz;
  referenceSource_ = setup_.reference.source;
  UserSettings* settings = setup_.settings;
  if (settings == nullptr) return;
  if (const auto& problem = settings->problem()) {
    settingsNotice_ = StatusPart::Same(SettingsUnusableText(ShownName(settings->filePath()), *problem));
    return;
  }
  if (setup_.reference.storedProblem) {
    notice_ = StatusPart::Same(UnusableStoredReferenceText(ShownName(settings->filePath())));
  }
  if (const auto f1 = settings->presetText(1)) text3_->setText(QString::fromStdString(*f1));
  if (const auto f2 = settings->presetText(2)) text4_->setText(QString::fromStdString(*f2));
  mode_.fine = settings->fine();
  const QSignalBlocker quiet(fineAction_);  // nothing to store or retune yet
  fineAction_->setChecked(mode_.fine);
}

void Form1::Load(LinePort* borrowed, std::unique_ptr<LinePort> owned) {
  // A port that cannot be opened is reported, not fatal: the readouts work
  // without it and the next change tries the port again.
  const auto failure = Guarded([&] {
    RetuneEngine::Setup engine;
    engine.portName = kComName;
    engine.nameOfPort = setup_.portName;
    engine.readBack = setup_.readBack;
    engine.mode = mode_;
    // The worker only files its reports and, when the inbox was empty, asks
    // for one queued call; a destroyed window drops that call with it.
    auto file = [this](EngineInbox::Report report) {
      if (inbox_->Put(std::move(report))) {
        QMetaObject::invokeMethod(this, "DeliverReports", Qt::QueuedConnection);
      }
    };
    engine.callbacks.opened = [file](const OpenReport& r) { file(r); };
    engine.callbacks.started = [file](int request) { file(EngineInbox::Started{request}); };
    engine.callbacks.finished = [file](const TransferReport& r) { file(r); };
    engine_ = owned ? std::make_unique<RetuneEngine>(std::move(owned), std::move(engine))
                    : std::make_unique<RetuneEngine>(*borrowed, std::move(engine));
  });
  portState_ = failure ? *failure : StatusPart::Same(PortOpeningText(QString::fromLatin1(kComName)));
  ShowStatus();
}

// The readouts and the VCO notice come from the divider search (about 1 us)
// and are shown at once; the transfer goes to the engine, which reports back.
void Form1::HScroll1Change(int value) {
  const auto failure = Guarded([this, value] {
    const TunedRequest tuned = Tune(value * kHzPerKHz, mode_);
    text1_->setText(QString::fromStdString(tuned.requestedReadout));
    text2_->setText(QString::fromStdString(tuned.achievedReadout));
    FitText(text2_);
    const double vco = tuned.setting.VcoKHz;
    notice_ = chip::VcoInRange(vco) ? StatusPart{} : VcoOutOfRangeStatus(vco);
    tuned_ = true;
    if (engine_) lastSubmission_ = engine_->SubmitTracked(value, mode_);
  });
  if (failure) portState_ = *failure;
  ShowStatus();
}

void Form1::waitForIdle() {
  if (engine_) engine_->WaitForIdle();
  DeliverReports();
}

void Form1::DeliverReports() {
  for (const EngineInbox::Report& report : inbox_->TakeAll()) {
    const auto failure = Guarded([&] {
      if (const auto* opened = std::get_if<OpenReport>(&report)) ShowOpened(*opened);
      if (std::holds_alternative<EngineInbox::Started>(report)) ShowStarted();
      if (const auto* finished = std::get_if<TransferReport>(&report)) {
        ShowFinished(*finished);
        if (transferListener_) transferListener_(*finished);
      }
    });
    if (failure) portState_ = *failure;
  }
  ShowStatus();
}

void Form1::ShowOpened(const OpenReport& report) {
  const QString port = ShownName(report.portName);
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

void Form1::ShowStarted() {
  transferRunning_ = true;
  slowTimer_->start(setup_.slowTransfer);
}

void Form1::ShowSlowTransfer() {
  if (!transferRunning_) return;
  transferNote_ = TransferRunningText();
  ShowStatus();
}

void Form1::ShowFinished(const TransferReport& report) {
  transferRunning_ = false;
  programmed_ = report.ok();
  slowTimer_->stop();
  transferNote_.clear();
  const QString port = ShownName(report.portName);
  if (report.thrown) {
    portState_ = ThrownStatus(*report.thrown);
  } else if (!report.transfer.ok()) {
    portState_ = WithShortPortName(port, TransferFailedStatus, report.transfer.error());
  } else {
    lastProgrammedKHz_ = report.request;
    lastProgrammedFine_ = mode_.fine;
    portState_ = ReadyStatus(port, report.chip);
    if (report.took >= setup_.slowTransfer) {
      const double ms = std::chrono::duration<double, std::milli>(report.took).count();
      transferNote_ = TransferTookText(std::llround(ms));
    }
  }
}

void Form1::Command1Click() { ApplyPreset(text3_, QStringLiteral("f1")); }
void Form1::Command2Click() { ApplyPreset(text4_, QStringLiteral("f2")); }

void Form1::ApplyPreset(QLineEdit* preset, const QString& button) {
  const auto failure = Guarded([this, preset, &button] {
    const QString text = preset->text();
    const PresetReading reading = ReadPreset(text.toStdString());
    if (!reading.accepted()) {
      MarkPreset(preset, true);
      notice_ = StatusPart::Same(PresetRejectedText(button, text, reading, hScroll1_->value()));
      ShowStatus();
      return;
    }
    MarkPreset(preset, false);
    notice_ = {};
    ShowStatus();
    // The slider reports a change itself, and its change runs the retune; a
    // preset equal to the slider's value changes nothing there, yet the
    // button must still program the chip (at start, or after a failure).
    if (hScroll1_->value() == *reading.request) {
      HScroll1Change(*reading.request);
    } else {
      hScroll1_->setValue(*reading.request);
    }
    if (Settings()) Remember(Settings()->StorePreset(preset == text3_ ? 1 : 2, text.toStdString()));
    ShowStatus();
  });
  if (!failure) return;
  notice_ = *failure;
  ShowStatus();
}

void Form1::MarkPreset(QLineEdit* preset, bool rejected) {
  if (preset->property("presetRejected").toBool() == rejected) return;
  preset->setProperty("presetRejected", rejected);
  preset->setStyleSheet(rejected ? QStringLiteral("QLineEdit { background-color: #ffd0d0; }")
                                 : QString());
}

template <typename Make, typename... Args>
StatusPart Form1::WithShortPortName(const QString& name, Make make, const Args&... args) const {
  // The last part of the name ("ttyUSB0", "usb-FTDI_...-port0"), cut in the
  // middle to the room the rest of the line leaves in the band.
  const QString tail = name.section(QLatin1Char('/'), -1);
  const QString last = tail.isEmpty() ? name : tail;
  const QFontMetrics metrics(statusLine_->font());
  const int room = statusLine_->contentsRect().width();
  StatusPart part = make(name, last, args...);
  if (metrics.horizontalAdvance(part.line) <= room) return part;
  const QString probe = QStringLiteral("W");
  const int rest =
      metrics.horizontalAdvance(make(name, probe, args...).line) - metrics.horizontalAdvance(probe);
  const int spare = room - rest - kMeasuringSlack;
  const QString shortName =
      spare < kShortestPortPixels ? QString() : metrics.elidedText(last, Qt::ElideMiddle, spare);
  return make(name, shortName, args...);
}

// The port is ready: with the built-in chip, what it now delivers.
StatusPart Form1::ReadyStatus(const QString& port, const std::optional<ChipReadback>& chip) const {
  if (!chip) return WithShortPortName(port, PortReadyStatus);
  if (mode_.fine) return StatusPart::Same(EmulatedChipFineText(chip->clk2KHz, !chip->faults.empty()));
  return StatusPart::Same(EmulatedChipText(chip->clk2TenthsKHz, !chip->faults.empty()));
}

QString Form1::ReferenceText() const {
  switch (referenceSource_) {
    case ReferenceSource::Stored: return CalibratedReferenceText(mode_.referenceKHz);
    case ReferenceSource::Given: return GivenReferenceText(mode_.referenceKHz);
    case ReferenceSource::Board: break;
  }
  return QString();
}

// The remote control, the notice, the port's state with a note on a slow
// transfer, and the reference when it is not the board's crystal, one to a line.
QString Form1::StatusLines(const QString& notice, const QString& port, int bandWidth) const {
  const QString portLine = transferNote_.isEmpty() ? port : port + QLatin1Char(' ') + transferNote_;
  // With the remote control on, the reference shares its line: the band
  // under the controls holds three lines at most. In the band the remote
  // control's address gives way before the reference does.
  QString remote = remoteNote_;
  QString reference = ReferenceText();
  if (!remote.isEmpty() && !reference.isEmpty()) {
    const QString tail = QStringLiteral(" · ") + reference;
    if (bandWidth > 0) {
      const QFontMetrics metrics(statusLine_->font());
      remote = metrics.elidedText(remote, Qt::ElideMiddle,
                                  std::max(0, bandWidth - metrics.horizontalAdvance(tail)));
    }
    remote += tail;
    reference.clear();
  }
  QStringList lines;
  for (const QString& line : {remote, notice, portLine, reference}) {
    if (!line.isEmpty()) lines << line;
  }
  return lines.join(QLatin1Char('\n'));
}

const StatusPart& Form1::ShownNotice() const {
  return notice_.full.isEmpty() ? settingsNotice_ : notice_;
}

QString Form1::statusText() const { return StatusLines(ShownNotice().full, portState_.full); }

RetuneEngine::Submission Form1::TuneTo(int khz) {
  lastSubmission_ = {};
  // At its value already the slider reports no change, so the retune is asked for directly.
  if (hScroll1_->value() == khz) {
    HScroll1Change(khz);
  } else {
    hScroll1_->setValue(khz);
  }
  return lastSubmission_;
}

int Form1::tunedKHz() const { return hScroll1_->value(); }

void Form1::setTransferListener(TransferListener listener) {
  transferListener_ = std::move(listener);
}

void Form1::setRemoteNote(const std::string& note) {
  remoteNote_ = QString::fromStdString(note);
  ShowStatus();
}

void Form1::SetFine(bool fine) {
  const auto failure = Guarded([this, fine] {
    mode_.fine = fine;
    RetuneIfProgrammed();
    if (Settings()) Remember(Settings()->StoreFine(fine));
  });
  if (failure) notice_ = *failure;
  ShowStatus();
}

void Form1::OpenCalibration() {
  const auto failure = Guarded([this] {
    // A calibration may be stored while --reference-khz overrides it.
    const bool calibrated = referenceSource_ == ReferenceSource::Stored ||
                            (Settings() && Settings()->referenceText());
    auto* dialog = new CalibrationDialog(hScroll1_->value(), mode_, programmed_, calibrated, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CalibrationDialog::calibrated, this, &Form1::ApplyCalibration);
    connect(dialog, &CalibrationDialog::resetRequested, this, &Form1::ForgetCalibration);
    // Window-modal, without a nested event loop: the window's handlers stay
    // as they are while it is open.
    dialog->open();
  });
  if (failure) notice_ = *failure;
  ShowStatus();
}

void Form1::ApplyCalibration(double referenceKHz) {
  const auto failure = Guarded([this, referenceKHz] {
    UseReference(referenceKHz, ReferenceSource::Stored);
    if (Settings()) Remember(Settings()->StoreReference(referenceKHz));
  });
  if (failure) notice_ = *failure;
  ShowStatus();
}

void Form1::UseReference(double referenceKHz, ReferenceSource source) {
  mode_.referenceKHz = referenceKHz;
  referenceSource_ = source;
  RetuneIfProgrammed();
}

// A reference given on the command line stays for this run; a stored one
// gives way to the board's crystal.
void Form1::ForgetCalibration() {
  const auto failure = Guarded([this] {
    if (referenceSource_ != ReferenceSource::Given) {
      UseReference(chip::kReferenceKHz, ReferenceSource::Board);
    }
    if (Settings()) Remember(Settings()->ForgetReference());
  });
  if (failure) notice_ = *failure;
  ShowStatus();
}

// A new mode or reference changes the words for the same request: the chip
// gets them at once, as a slider change would send them.
void Form1::RetuneIfProgrammed() {
  if (tuned_) HScroll1Change(hScroll1_->value());
}

void Form1::Remember(const std::optional<std::string>& failure) {
  if (failure) notice_ = StatusPart::Same(SettingsNotSavedText(QString::fromStdString(*failure)));
}

UserSettings* Form1::Settings() const {
  return setup_.settings != nullptr && !setup_.settings->problem() ? setup_.settings : nullptr;
}

void Form1::StorePresets() {
  if (!Settings()) return;
  Remember(Settings()->StorePreset(1, text3_->text().toStdString()));
  Remember(Settings()->StorePreset(2, text4_->text().toStdString()));
}

// Not on every transfer: a drag or a remote client may send many.
void Form1::RecordProgrammed() {
  if (!Settings() || !setup_.recordProgrammed || !lastProgrammedKHz_) return;
  Remember(Settings()->RecordProgrammed(std::to_string(*lastProgrammedKHz_), lastProgrammedFine_));
}

void Form1::closeEvent(QCloseEvent* event) {
  // The presets as the user left them, valid or not, and where the chip is.
  const auto failure = Guarded([this] {
    DeliverReports();  // a transfer that ended just now counts
    StorePresets();
    RecordProgrammed();
  });
  if (failure) notice_ = *failure;
  QWidget::closeEvent(event);
}

void Form1::ShowStatus() {
  const QString full = statusText();
  // The port's line keeps to one line of the band whatever the font; the
  // texts are made to fit, this only guards against a wider font.
  const QString portLine = QFontMetrics(statusLine_->font())
                               .elidedText(portState_.line, Qt::ElideRight,
                                           statusLine_->contentsRect().width());
  QString band = StatusLines(ShownNotice().line, portLine, statusLine_->contentsRect().width());
  // Lines that would wrap past the band's last line keep to one line each
  // there (three at most); the tooltip has them whole.
  const QRect room = statusLine_->contentsRect();
  const QFontMetrics metrics(statusLine_->font());
  const QRect needed =
      metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, band);
  if (needed.height() > room.height()) {
    QStringList lines = band.split(QLatin1Char('\n'));
    for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, room.width());
    band = lines.join(QLatin1Char('\n'));
  }
  statusLine_->setText(band);
  statusLine_->setToolTip(full);
  if (full == shownStatus_) return;
  shownStatus_ = full;
  emit statusChanged(full);
}

}  // namespace ics307
