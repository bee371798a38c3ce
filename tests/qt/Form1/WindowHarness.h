#pragma once

// A Form1 on the emulated chip, with every line call recorded, and the few
// moves a user makes on it. Shared by the window's tests.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "link/Ics307Emulator.h"
#include "link/LineCall.h"
#include "link/LineTransfer.h"
#include "chip/ProgrammingWord.h"
#include "link/RecordingPort.h"
#include "chip/FindDividers.h"
#include "qt/Form1.h"

namespace ics307::testing {

// Calls of one complete transfer, as a size to compare with.
inline constexpr std::size_t kTransferCalls = static_cast<std::size_t>(kCallsPerTransfer);

// How long a wait for the window (shown, active, a text that comes from
// its event loop) may last: a guard against a hang on a busy machine, not a
// speed check; every wait ends as soon as its condition holds. Qt's own
// default of 5 s is short next to a sanitizer build among parallel tests.
inline constexpr int kWindowWaitMs = 30000;

// The texts these tests compare are those after a quick transfer. A busy
// test machine that stalls one for 100 ms must not add the note of a slow
// transfer to them; the slow-transfer notes have tests of their own.
inline Form1Setup QuickTransfers(Form1Setup setup = {}) {
  setup.slowTransfer = std::chrono::minutes(10);
  return setup;
}

// The window hands every transfer to its engine's thread; a test waits for
// that thread to be idle (the port opened, the last change sent) and for the
// window to show what it reported before it looks at the port or the chip.
struct WindowOnChip {
  WindowOnChip() : port(&chip) {
    Form1Setup setup;
    setup.readBack = [this] { return chip.ReadBack(); };  // the status line shows what the chip delivers
    form = std::make_unique<Form1>(port, QuickTransfers(setup));
    form->waitForIdle();
  }
  void idle() const { form->waitForIdle(); }

  template <typename T>
  T* child(const char* name) const {
    return form->findChild<T*>(QString::fromLatin1(name));
  }
  QScrollBar* slider() const { return child<QScrollBar>("HScroll1"); }
  QString text(const char* name) const { return child<QLineEdit>(name)->text(); }

  Ics307Emulator chip;
  RecordingPort port;
  std::unique_ptr<Form1> form;
};

// The word the core would send for a request.
inline std::uint32_t WordFor(int request) {
  return WordValue(MakeProgrammingWord(FindDividers(request)));
}

// The word a fresh chip latches from a recorded stretch of calls, and
// whether it saw a protocol fault doing so: the emulator alone decodes lines.
struct Replayed {
  std::optional<std::uint32_t> word;
  int latches = 0;
  bool faulty = false;
};
inline Replayed ReplayCalls(const std::vector<LineCall>& calls) {
  Ics307Emulator fresh;
  for (const LineCall& c : calls) {
    const int level = static_cast<int>(c.value);
    switch (c.op) {
      case LineOp::DELAY: (void)fresh.DELAY(c.value); break;
      case LineOp::TXD: (void)fresh.TXD(level); break;
      case LineOp::RTS: (void)fresh.RTS(level); break;
      case LineOp::DTR: (void)fresh.DTR(level); break;
      default: break;
    }
  }
  return {fresh.latchedWord(), fresh.latchCount(), !fresh.faults().empty()};
}

// Where the scroll bar draws its thumb, as its own mouse handling sees it.
inline QRect ThumbRect(const QScrollBar* bar) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.subControls = QStyle::SC_All;
  opt.activeSubControls = QStyle::SC_None;
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  opt.upsideDown = bar->invertedAppearance();
  if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
}

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// Grabs the thumb and moves it `dx` pixels, in steps, without letting go.
inline QPoint GrabAndDrag(QScrollBar* bar, int dx) {
  const QPoint start = ThumbRect(bar).center();
  SendMouse(bar, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  QPoint at = start;
  const int steps = 4;
  for (int i = 1; i <= steps; ++i) {
    at = start + QPoint(dx * i / steps, 0);
    SendMouse(bar, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
  }
  return at;
}

inline void Release(QScrollBar* bar, QPoint at) {
  SendMouse(bar, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

}  // namespace ics307::testing
