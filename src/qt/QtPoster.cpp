#include "qt/QtPoster.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <utility>

namespace ics307 {

class QtPosterWake;

struct QtPoster::Queue {
  std::mutex mutex;
  QtPosterWake* wake = nullptr;  // none: the poster is gone
  std::deque<std::function<void()>> work;
};

// Lives on the poster's thread; a wake-up event makes it run the queue.
class QtPosterWake : public QObject {
 public:
  explicit QtPosterWake(std::shared_ptr<QtPoster::Queue> queue) : queue_(std::move(queue)) {}

 protected:
  // The event itself is never read: all there is to know waits in the queue.
  void customEvent(QEvent* /*wake-up*/) override {
    std::deque<std::function<void()>> batch;
    {
      const std::lock_guard lock(queue_->mutex);
      batch.swap(queue_->work);
    }
    for (std::function<void()>& work : batch) work();
  }

 private:
  std::shared_ptr<QtPoster::Queue> queue_;
};

QtPoster::QtPoster() : queue_(std::make_shared<Queue>()) {
  queue_->wake = new QtPosterWake(queue_);
}

// The wake-up object goes with the events still queued for it; a Post racing
// with this either queued its work before (dropped here) or finds no target.
QtPoster::~QtPoster() {
  QtPosterWake* wake = nullptr;
  std::deque<std::function<void()>> dropped;  // let go of outside the lock
  {
    const std::lock_guard lock(queue_->mutex);
    wake = std::exchange(queue_->wake, nullptr);
    dropped.swap(queue_->work);
  }
  delete wake;
}

void QtPoster::Post(std::function<void()> work) {
  const std::lock_guard lock(queue_->mutex);
  if (queue_->wake == nullptr) return;
  queue_->work.push_back(std::move(work));
  // One wake-up per batch: the first work in an empty queue asks for it.
  if (queue_->work.size() == 1) {
    QCoreApplication::postEvent(queue_->wake, new QEvent(QEvent::User));
  }
}

}  // namespace ics307
