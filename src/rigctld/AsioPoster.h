#pragma once

#include <asio/io_context.hpp>

#include <functional>
#include <memory>
#include <mutex>

#include "engine/Poster.h"

namespace ics307 {

// Brings work to the thread that runs an io_context (the server's). Work
// posted once Close has been called, or once the poster is gone, is dropped:
// the io_context may have ended its run, or be about to go with its owner.
class AsioPoster : public Poster {
 public:
  explicit AsioPoster(asio::io_context& io);
  // Close()
  ~AsioPoster() override;
  AsioPoster(const AsioPoster&) = delete;
  AsioPoster& operator=(const AsioPoster&) = delete;

  // From any thread; never waits for the work.
  void Post(std::function<void()> work) override;
  // From now on work is dropped; work already posted runs if the loop turns.
  void Close();

 private:
  struct Target {
    std::mutex mutex;
    asio::io_context* io = nullptr;  // none: closed
  };
  std::shared_ptr<Target> target_;
};

}  // namespace ics307
