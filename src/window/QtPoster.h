#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "usecase/Poster.h"

class QObject;

namespace ics307 {

// Brings work to the Qt thread this poster is made on (the window's), as a
// queued call on the event loop. Work posted once the poster is gone is
// dropped, and so is work still queued when it goes.
class QtPoster : public Poster {
 public:
  QtPoster();
  ~QtPoster() override;
  QtPoster(const QtPoster&) = delete;
  QtPoster& operator=(const QtPoster&) = delete;

  // From any thread; never waits for the work.
  void Post(std::function<void()> work) override;

 private:
  struct Target {
    std::mutex mutex;
    QObject* context = nullptr;  // none: gone
  };
  std::shared_ptr<Target> target_;
};

}  // namespace ics307
