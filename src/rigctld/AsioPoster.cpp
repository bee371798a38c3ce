#include "rigctld/AsioPoster.h"

#include <asio/post.hpp>

#include <utility>

namespace ics307 {

AsioPoster::AsioPoster(asio::io_context& io) : target_(std::make_shared<Target>()) {
  target_->io = &io;
}

AsioPoster::~AsioPoster() { Close(); }

// The lock is held while posting: Close cannot return, and the io_context
// cannot go, between the check and the post.
void AsioPoster::Post(std::function<void()> work) {
  const std::lock_guard lock(target_->mutex);
  if (target_->io == nullptr) return;
  asio::post(*target_->io, std::move(work));
}

void AsioPoster::Close() {
  const std::lock_guard lock(target_->mutex);
  target_->io = nullptr;
}

}  // namespace ics307
