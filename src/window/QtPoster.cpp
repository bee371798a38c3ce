#include "window/QtPoster.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace ics307 {

QtPoster::QtPoster() : target_(std::make_shared<Target>()) { target_->context = new QObject; }

// The context goes with the calls still queued for it; a Post racing with
// this either queued its call before (dropped here) or finds no context.
QtPoster::~QtPoster() {
  QObject* context = nullptr;
  {
    const std::lock_guard lock(target_->mutex);
    context = std::exchange(target_->context, nullptr);
  }
  delete context;
}

void QtPoster::Post(std::function<void()> work) {
  const std::lock_guard lock(target_->mutex);
  if (target_->context == nullptr) return;
  QMetaObject::invokeMethod(target_->context, std::move(work), Qt::QueuedConnection);
}

}  // namespace ics307
