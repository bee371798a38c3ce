#pragma once

#include <functional>

#include <QPointer>

#include "usecase/Poster.h"

class QObject;

namespace ics307 {

// Runs posted work on the thread of a context object, through its event
// loop (a queued call). Work posted once the context is gone, or still
// queued when it goes, is dropped with it.
class QtPoster : public Poster {
 public:
  explicit QtPoster(QObject* context) : context_(context) {}
  void Post(std::function<void()> work) override;

 private:
  QPointer<QObject> context_;
};

}  // namespace ics307
