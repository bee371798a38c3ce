#include "gui/WindowRemoteSwitch.h"

#include <utility>

#include "gui/RemoteControl.h"

namespace ics307 {

WindowRemoteSwitch::WindowRemoteSwitch(Poster& window, const ListenAddress& address)
    : windowPoster_(window), address_(address) {}

WindowRemoteSwitch::~WindowRemoteSwitch() = default;

void WindowRemoteSwitch::Attach(RemoteTuning& window) {
  window_ = &window;
  if (control_) control_->Attach(window);
}

std::optional<std::string> WindowRemoteSwitch::Start() {
  if (control_) return std::nullopt;
  auto control = std::make_unique<RemoteControl>(windowPoster_);
  std::string error;
  if (!control->Listen(address_, &error)) return error;
  control_ = std::move(control);
  // Tells the window its note at once: the panel hears it before Start returns.
  if (window_ != nullptr) control_->Attach(*window_);
  return std::nullopt;
}

// The window stays: everything of the old server's is taken from it first,
// then the server's thread is joined here, on the window's thread; work it
// posted to the window and not yet run finds nothing to call.
void WindowRemoteSwitch::Stop() {
  if (!control_) return;
  control_->Detach();
  control_.reset();
}

std::string WindowRemoteSwitch::address() const {
  return control_ ? control_->address().Text() : address_.Text();
}

}  // namespace ics307
