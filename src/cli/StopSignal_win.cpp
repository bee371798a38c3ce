#include "cli/StopSignal.h"

#include <windows.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <csignal>

namespace ics307 {
namespace {

// Windows runs console control handlers on a thread of its own. The request
// goes to the application's thread as a queued call, which looks the object
// up there, where it is created and destroyed.
std::atomic<StopSignal*> gStop{nullptr};

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (gStop.load() == nullptr || (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)) return FALSE;
  const int signal = event == CTRL_C_EVENT ? SIGINT : SIGBREAK;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [signal] {
        if (StopSignal* stop = gStop.load()) emit stop->stopRequested(signal);
      },
      Qt::QueuedConnection);
  return TRUE;
}

}  // namespace

StopSignal::StopSignal(QObject* parent) : QObject(parent) {
  gStop.store(this);
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

StopSignal::~StopSignal() {
  ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  gStop.store(nullptr);
}

}  // namespace ics307
