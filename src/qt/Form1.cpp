#include "qt/Form1.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QVariant>
#include <QWheelEvent>

#include "link/LinePort.h"
#include "gui/Panel.h"
#include "gui/MappingTexts.h"
#include "gui/MemoryTexts.h"
#include "gui/ReadoutCells.h"
#include "gui/SliderWheel.h"
#include "gui/StatusTexts.h"
#include "chip/RequestRange.h"
#include "qt/CalibrationDialog.h"
#include "qt/MemoryDialog.h"
#include "qt/MappingDialog.h"
#include "qt/QtPoster.h"
#include "qt/Widgets.h"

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

// The scroll bar's positions are whole kHz; the window converts between
// the two here and nowhere else.
constexpr int SliderPosition(KHz khz) { return khz.count(); }
KHz SliderKHz(int position) { return KHz(position); }
// The keys' steps, the wheel's too.
constexpr int kSmallStepKHz = SliderPosition(SliderWheel::kSmallStep);
constexpr int kLargeStepKHz = SliderPosition(SliderWheel::kLargeStep);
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

// The character of the readout under `x` (the box's coordinates), as
// ReadoutCellAt counts them. The edges are where the box puts its cursor
// before each character; the cursor goes back where it was.
int ReadoutCharacterAt(QLineEdit* box, int x) {
  const int kept = box->cursorPosition();
  std::vector<int> edges;
  for (int i = 0; i <= box->text().size(); ++i) {
    box->setCursorPosition(i);
    edges.push_back(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x());
  }
  box->setCursorPosition(kept);
  return ReadoutCellAt(edges, QFontMetrics(box->font()).horizontalAdvance(QLatin1Char('0')), x);
}

// A port name cut shorter than this (device-independent pixels) says
// nothing; the line then goes without it, and the tooltip has it whole.
constexpr int kShortestPortPixels = 60;
// Text measured in pieces can come out a pixel or two narrower than whole.
constexpr int kMeasuringSlack = 4;

// A menu entry's text as it is: an "&" in a port's description marks no shortcut.
QString MenuText(const std::string& utf8) {
  return Q(utf8).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

Form1::Form1(LinePort& port, Form1Setup setup, QWidget* parent)
    : Form1(&port, nullptr, std::move(setup), parent) {}

Form1::Form1(std::unique_ptr<LinePort> port, Form1Setup setup, QWidget* parent)
    : Form1(nullptr, std::move(port), std::move(setup), parent) {}

Form1::Form1(LinePort* borrowed, std::unique_ptr<LinePort> owned, Form1Setup setup,
             QWidget* parent)
    : QWidget(parent), poster_(std::make_unique<QtPoster>()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kTitle));
  setFixedSize(Px(7125), Px(3645));
  BuildControls();
  BuildMenu();
  // The window's load: the panel reads the settings and starts the engine.
  PanelView& view = *this;
  panel_ = owned ? std::make_unique<Panel>(view, *poster_, std::move(owned), std::move(setup))
                 : std::make_unique<Panel>(view, *poster_, *borrowed, std::move(setup));
}

// The panel goes first, while the window is still whole: its engine's worker
// may still be reporting the last transfer.
Form1::~Form1() { panel_.reset(); }

void Form1::BuildControls() {
  hScroll1_ = new QScrollBar(Qt::Horizontal, this);
  hScroll1_->setObjectName(QStringLiteral("HScroll1"));
  hScroll1_->setGeometry(TwipsRect(600, 600, 6015, 375));
  hScroll1_->setRange(SliderPosition(kMinRequestKHz), SliderPosition(kMaxRequestKHz));
  hScroll1_->setSingleStep(kSmallStepKHz);
  hScroll1_->setPageStep(kLargeStepKHz);
  hScroll1_->setValue(SliderPosition(kMinRequestKHz));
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
  // The readouts are written by the program only. The requested readout
  // stands to the right, so that each digit keeps its place when a carry
  // adds one: the wheel turns the digit under the pointer.
  text1_->setReadOnly(true);
  text1_->setAlignment(Qt::AlignRight);
  text2_->setReadOnly(true);
  text3_ = MakeTextBox(this, "Text3", QStringLiteral("3500"), TwipsRect(720, 2520, 855, 375));
  command1_ = MakeButton(this, "Command1", QStringLiteral("f1"), TwipsRect(1920, 2520, 735, 375));
  text4_ = MakeTextBox(this, "Text4", QStringLiteral("7000"), TwipsRect(3480, 2520, 735, 375));
  command2_ = MakeButton(this, "Command2", QStringLiteral("f2"), TwipsRect(4560, 2520, 735, 375));

  label1_ = MakeLabel(this, "Label1", QStringLiteral("2 MHz"), TwipsRect(600, 240, 855, 255));
  label3_ = MakeLabel(this, "Label3", QStringLiteral("30 MHz"), TwipsRect(6000, 240, 855, 255));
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

  // The wheel is the panel's: a notch is a key's step, not the scroll
  // bar's three, and over "kHz Soll" it turns a digit.
  hScroll1_->installEventFilter(this);
  text1_->installEventFilter(this);

  connect(hScroll1_, &QScrollBar::valueChanged, this, &Form1::HScroll1Change);
  connect(command1_, &QPushButton::clicked, this, &Form1::Command1Click);
  connect(command2_, &QPushButton::clicked, this, &Form1::Command2Click);
  connect(text3_, &QLineEdit::textEdited, this, [this] { panel_->PresetEdited(1); });
  connect(text4_, &QLineEdit::textEdited, this, [this] { panel_->PresetEdited(2); });

  slowTimer_ = new QTimer(this);
  slowTimer_->setSingleShot(true);
  connect(slowTimer_, &QTimer::timeout, this, [this] { panel_->SlowTimerFired(); });
  settingsTimer_ = new QTimer(this);
  settingsTimer_->setSingleShot(true);
  connect(settingsTimer_, &QTimer::timeout, this, [this] { panel_->SettingsTimerFired(); });
}

void Form1::BuildMenu() {
  // A right click on the window (not on a box or the slider, which have
  // menus of their own) shows these; their shortcuts work anywhere in it.
  setContextMenuPolicy(Qt::ActionsContextMenu);
  calibrateAction_ = new QAction(Q(CalibrateActionText()), this);
  calibrateAction_->setObjectName(QStringLiteral("CalibrateAction"));
  calibrateAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  calibrateAction_->setShortcutContext(Qt::WindowShortcut);
  fineAction_ = new QAction(Q(FineTuningActionText()), this);
  fineAction_->setObjectName(QStringLiteral("FineTuningAction"));
  fineAction_->setCheckable(true);
  mappingAction_ = new QAction(Q(MappingActionText()), this);
  mappingAction_->setObjectName(QStringLiteral("MappingAction"));
  addAction(calibrateAction_);
  addAction(fineAction_);
  addAction(mappingAction_);
  connect(calibrateAction_, &QAction::triggered, this, [this] { panel_->CalibrateRequested(); });
  connect(mappingAction_, &QAction::triggered, this, [this] { panel_->MappingRequested(); });
  connect(fineAction_, &QAction::toggled, this, [this](bool fine) { panel_->FineToggled(fine); });

  // The memories join the menu once the panel offers them (with a settings file).
  memoriesSeparator_ = new QAction(this);
  memoriesSeparator_->setSeparator(true);
  memoryMenu_ = new QMenu(this);
  memoryMenu_->setObjectName(QStringLiteral("MemoryMenu"));
  memoryMenu_->menuAction()->setObjectName(QStringLiteral("MemoryMenuAction"));
  storeMemoryAction_ = new QAction(this);
  storeMemoryAction_->setObjectName(QStringLiteral("StoreMemoryAction"));
  deleteMemoryAction_ = new QAction(this);
  deleteMemoryAction_->setObjectName(QStringLiteral("DeleteMemoryAction"));
  connect(storeMemoryAction_, &QAction::triggered, this, [this] { panel_->StoreMemoryRequested(); });
  connect(deleteMemoryAction_, &QAction::triggered, this, [this] { panel_->DeleteMemoryRequested(); });

  // The whole menu from the keyboard, as Windows has it: Shift+F10 and the
  // menu key, wherever the focus is in the window.
  for (const QKeySequence& keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &Form1::PopUpMenu);
  }

  // The port and the remote control join the menu once the panel offers them.
  connectionsSeparator_ = new QAction(this);
  connectionsSeparator_->setSeparator(true);
  portMenu_ = new QMenu(this);
  portMenu_->setObjectName(QStringLiteral("PortMenu"));
  portMenu_->menuAction()->setObjectName(QStringLiteral("PortMenuAction"));
  portGroup_ = new QActionGroup(this);
  portGroup_->setExclusive(true);
  remoteAction_ = new QAction(this);
  remoteAction_->setObjectName(QStringLiteral("RemoteAction"));
  remoteAction_->setCheckable(true);
  // The list is made as the submenu opens, so that an adapter plugged in
  // meanwhile is in it.
  connect(portMenu_, &QMenu::aboutToShow, this, [this] { panel_->MenuOpening(); });
  // Only the user's click: the panel's own check marks come through ShowMenuChoices.
  connect(remoteAction_, &QAction::triggered, this, [this](bool on) { panel_->RemoteToggled(on); });
}

// Under the control with the focus, as a right click would show it there.
void Form1::PopUpMenu() {
  QWidget* focus = focusWidget() != nullptr ? focusWidget() : this;
  panel_->MenuOpening();
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("ContextMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addActions(actions());
  menu->popup(focus->mapToGlobal(QPoint(0, focus->height())));
}

void Form1::HScroll1Change(int value) { panel_->SliderMoved(SliderKHz(value)); }
void Form1::Command1Click() { panel_->PresetClicked(1); }
void Form1::Command2Click() { panel_->PresetClicked(2); }

void Form1::waitForIdle() { panel_->WaitForIdle(); }

QString Form1::statusText() const { return Q(panel_->statusText()); }

RemoteTuning& Form1::remoteTuning() { return *panel_; }

void Form1::closeEvent(QCloseEvent* event) {
  panel_->Closing();
  QWidget::closeEvent(event);
}

// Another program (the command line) may have stored or deleted memories
// since the menu was last made; the panel answers through ShowMenuChoices
// before the menu is built from the window's actions.
bool Form1::event(QEvent* event) {
  if (event->type() == QEvent::ContextMenu && panel_) panel_->MenuOpening();
  return QWidget::event(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched != hScroll1_ && watched != text1_) return QWidget::eventFilter(watched, event);
  if (!panel_) return false;  // still being made
  if (event->type() == QEvent::Leave) {
    panel_->WheelLeft();
    return false;
  }
  if (event->type() != QEvent::Wheel) return false;
  const auto* wheel = static_cast<QWheelEvent*>(event);
  // Vertical turns only; a tilted wheel or a sideways swipe moves nothing.
  const int delta = wheel->angleDelta().y();
  if (delta == 0) return true;
  if (watched == hScroll1_) {
    panel_->WheelOverSlider(delta, wheel->modifiers().testFlag(Qt::ControlModifier));
  } else {
    panel_->WheelOverReadout(delta, ReadoutCharacterAt(text1_, qRound(wheel->position().x())));
  }
  return true;
}

QLineEdit* Form1::PresetBox(int button) const { return button == 1 ? text3_ : text4_; }

// The slider shows the panel's value without reporting it back as a move.
void Form1::ShowSlider(KHz khz) {
  const QSignalBlocker quiet(hScroll1_);
  hScroll1_->setValue(SliderPosition(khz));
}

// Under a mapping the labels name the dial's ends ("0.512 MHz", "27.988
// MHz"), wider than the chip's "2 MHz" and "30 MHz": they get the room up to
// the window's right edge (1125 twips from 6000).
void Form1::ShowSliderRange(KHz low, KHz high, const std::string& lowLabel,
                            const std::string& highLabel) {
  const QSignalBlocker quiet(hScroll1_);
  hScroll1_->setRange(SliderPosition(low), SliderPosition(high));
  const bool chipRange = low == kMinRequestKHz && high == kMaxRequestKHz;
  const int width = chipRange ? 855 : 1125;
  label1_->setGeometry(TwipsRect(600, 240, width, 255));
  label3_->setGeometry(TwipsRect(6000, 240, width, 255));
  label1_->setText(Q(lowLabel));
  label3_->setText(Q(highLabel));
}

void Form1::ShowReadouts(const std::string& requested, const std::string& achieved) {
  text1_->setText(Q(requested));
  text2_->setText(Q(achieved));
  FitText(text1_);  // fine tuning's "30000,000" is wider than whole kHz
  FitText(text2_);
}

void Form1::ShowPreset(int button, const std::string& text) { PresetBox(button)->setText(Q(text)); }

std::string Form1::PresetText(int button) const { return PresetBox(button)->text().toStdString(); }

void Form1::MarkPreset(int button, bool rejected) {
  QLineEdit* preset = PresetBox(button);
  preset->setProperty("presetRejected", rejected);
  preset->setStyleSheet(rejected ? QStringLiteral("QLineEdit { background-color: #ffd0d0; }")
                                 : QString());
}

void Form1::ShowFine(bool fine) {
  const QSignalBlocker quiet(fineAction_);
  fineAction_->setChecked(fine);
}

void Form1::ShowStatus(const std::string& band, const std::string& full) {
  statusLine_->setText(Q(band));
  const QString fullText = Q(full);
  statusLine_->setToolTip(fullText);
  if (fullText == shownStatus_) return;
  shownStatus_ = fullText;
  emit statusChanged(fullText);
}

void Form1::StartSlowTimer(std::chrono::milliseconds after) { slowTimer_->start(after); }
void Form1::StopSlowTimer() { slowTimer_->stop(); }
void Form1::StartSettingsTimer(std::chrono::milliseconds after) { settingsTimer_->start(after); }

void Form1::OpenCalibration(const CalibrationOffer& offer) {
  auto* dialog = new CalibrationDialog(
      offer, [this](const std::string& measured) { return panel_->EnterCalibration(measured); },
      [this] { panel_->ResetCalibration(); }, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Window-modal, without a nested event loop: the window's handlers stay
  // as they are while it is open.
  dialog->open();
}

void Form1::OpenMapping(const MappingOffer& offer) {
  auto* dialog = new MappingDialog(
      offer,
      [this](const std::string& offset, const std::string& multiplier) {
        return panel_->CheckMapping(offset, multiplier);
      },
      [this](const std::string& offset, const std::string& multiplier) {
        return panel_->EnterMapping(offset, multiplier);
      },
      this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

void Form1::OpenMemory(const MemoryOffer& offer) {
  auto* dialog = new MemoryDialog(offer, [this](const std::string& name) { return panel_->EnterMemory(name); },
                                  this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();  // window-modal, without a nested event loop
}

// As the port entries: kept and relabelled, since the click that brought
// the panel here may be one of them.
void Form1::ShowMemoryChoices(const MenuChoices& choices) {
  memoryMenu_->setTitle(MenuText(choices.memoryMenu));
  while (memoryActions_.size() > static_cast<qsizetype>(choices.memories.size())) {
    QAction* gone = memoryActions_.takeLast();
    memoryMenu_->removeAction(gone);
    gone->deleteLater();
  }
  while (memoryActions_.size() < static_cast<qsizetype>(choices.memories.size())) {
    const std::size_t entry = static_cast<std::size_t>(memoryActions_.size());
    auto* action = new QAction(memoryMenu_);
    action->setObjectName(QStringLiteral("MemoryEntry%1").arg(entry));
    memoryMenu_->addAction(action);
    connect(action, &QAction::triggered, this, [this, entry] { panel_->MemoryChosen(entry); });
    memoryActions_.push_back(action);
  }
  for (std::size_t i = 0; i < choices.memories.size(); ++i) {
    QAction* action = memoryActions_[static_cast<qsizetype>(i)];
    action->setText(MenuText(choices.memories[i].text));
    action->setEnabled(choices.memories[i].enabled);
  }
  memoryMenu_->menuAction()->setEnabled(!choices.memories.empty());
  if (choices.storeMemory) {
    storeMemoryAction_->setText(MenuText(choices.storeMemory->text));
    storeMemoryAction_->setEnabled(choices.storeMemory->enabled);
  }
  if (choices.deleteMemory) {
    deleteMemoryAction_->setText(MenuText(choices.deleteMemory->text));
    deleteMemoryAction_->setEnabled(choices.deleteMemory->enabled);
  }
}

void Form1::ShowMenuChoices(const MenuChoices& choices) {
  ShowMemoryChoices(choices);
  portMenu_->setTitle(MenuText(choices.portMenu));
  // The entries are kept and relabelled: one of them may be the action whose
  // click brought the panel here, and an entry no longer needed goes only
  // once that click is over.
  while (portActions_.size() > static_cast<qsizetype>(choices.ports.size())) {
    QAction* gone = portActions_.takeLast();
    portGroup_->removeAction(gone);
    portMenu_->removeAction(gone);
    gone->deleteLater();
  }
  while (portActions_.size() < static_cast<qsizetype>(choices.ports.size())) {
    const std::size_t entry = static_cast<std::size_t>(portActions_.size());
    auto* action = new QAction(portMenu_);
    action->setObjectName(QStringLiteral("PortEntry%1").arg(entry));
    action->setCheckable(true);
    portGroup_->addAction(action);
    portMenu_->addAction(action);
    connect(action, &QAction::triggered, this, [this, entry] { panel_->PortChosen(entry); });
    portActions_.push_back(action);
  }
  for (std::size_t i = 0; i < choices.ports.size(); ++i) {
    QAction* action = portActions_[static_cast<qsizetype>(i)];
    const QSignalBlocker quiet(action);
    action->setText(MenuText(choices.ports[i].text));
    action->setChecked(choices.ports[i].checked);
    action->setEnabled(choices.ports[i].enabled);
  }
  if (choices.remote) {
    const QSignalBlocker quiet(remoteAction_);
    remoteAction_->setText(MenuText(choices.remote->text));
    remoteAction_->setChecked(choices.remote->checked);
    remoteAction_->setEnabled(choices.remote->enabled);
  }
  // In the window's menu only what the panel offers, in this order.
  const bool memories = !choices.memoryMenu.empty();
  const bool anyPort = !choices.ports.empty();
  const bool any = anyPort || choices.remote.has_value();
  const auto show = [this](QAction* action, bool shown) {
    if (shown && !actions().contains(action)) addAction(action);
    if (!shown && actions().contains(action)) removeAction(action);
  };
  show(memoriesSeparator_, memories);
  show(memoryMenu_->menuAction(), memories);
  show(storeMemoryAction_, memories && choices.storeMemory.has_value());
  show(deleteMemoryAction_, memories && choices.deleteMemory.has_value());
  show(connectionsSeparator_, any);
  show(portMenu_->menuAction(), anyPort);
  show(remoteAction_, choices.remote.has_value());
}

std::string Form1::DecimalPoint() const { return QLocale().decimalPoint().toStdString(); }

int Form1::TextWidth(const std::string& text) const {
  return QFontMetrics(statusLine_->font()).horizontalAdvance(Q(text));
}

PanelView::BandRoom Form1::Band() const {
  return {statusLine_->contentsRect().width(), kShortestPortPixels, kMeasuringSlack};
}

std::string Form1::Elided(const std::string& text, Elision where, int width) const {
  const Qt::TextElideMode mode = where == Elision::Middle ? Qt::ElideMiddle : Qt::ElideRight;
  return QFontMetrics(statusLine_->font()).elidedText(Q(text), mode, width).toStdString();
}

// Whether the band's lines, wrapped at its width, need more room than it has.
bool Form1::BandOverflows(const std::string& band) const {
  const QRect room = statusLine_->contentsRect();
  const QRect needed = QFontMetrics(statusLine_->font())
                           .boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, Q(band));
  return needed.height() > room.height();
}

}  // namespace ics307
