#include "qt/QtStartWatch.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace ics307 {
namespace {

// The watch's state, for the handler, which Qt calls as a plain function
// (from any thread that writes a message).
std::mutex watchLock;
std::string refusalLine;
std::vector<QByteArray> heldMessages;  // formatted as Qt's own handler would
QtMessageHandler formerHandler = nullptr;

void HoldOrRefuse(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    // Qt aborts once this returns; the messages that led here are Qt's
    // account of the same failure, and the refusal says it for the user.
    std::fprintf(stderr, "%s\n", refusalLine.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  const std::lock_guard<std::mutex> lock(watchLock);
  heldMessages.push_back(qFormatLogMessage(type, context, message).toLocal8Bit());
}

}  // namespace

QtStartWatch::QtStartWatch(std::string refusal) {
  refusalLine = std::move(refusal);
  formerHandler = qInstallMessageHandler(HoldOrRefuse);
}

QtStartWatch::~QtStartWatch() { Started(); }

void QtStartWatch::Started() {
  if (!watching_) return;
  watching_ = false;
  qInstallMessageHandler(formerHandler);
  std::vector<QByteArray> held;
  {
    const std::lock_guard<std::mutex> lock(watchLock);
    held.swap(heldMessages);
  }
  for (const QByteArray& line : held) std::fprintf(stderr, "%s\n", line.constData());
}

}  // namespace ics307
