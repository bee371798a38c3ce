#include "QtEventLoopTurn.h"

#include <QCoreApplication>

#include "LoopbackClient.h"

namespace ics307::testing {

QtEventLoopTurn::QtEventLoopTurn() {
  LoopbackClient::TurnWith([] {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
  });
}

QtEventLoopTurn::~QtEventLoopTurn() { LoopbackClient::TurnWith({}); }

}  // namespace ics307::testing
