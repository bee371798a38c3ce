#include "window/QtPoster.h"

#include <utility>

#include <QMetaObject>
#include <QObject>

namespace ics307 {

// Qt drops a queued call whose context object is destroyed before it runs.
void QtPoster::Post(std::function<void()> work) {
  QObject* context = context_.data();
  if (context == nullptr) return;
  QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

}  // namespace ics307
