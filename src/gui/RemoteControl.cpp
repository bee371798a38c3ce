#include "gui/RemoteControl.h"

#include <exception>
#include <memory>

#include "gui/RemoteTuning.h"
#include "gui/StatusTexts.h"

namespace ics307 {

RemoteControl::RemoteControl(Poster& window) : windowPoster_(window) {
  // On the server's thread: the count goes to the window's.
  server_.events().clientCountChanged = [this](int count) {
    clients_.store(count);
    windowPoster_.Post([self = self_.handle(), count] {
      if (RemoteControl* control = self.Lock()) control->ShowClients(count);
    });
  };
}

// A CurrentKHz waiting for the window is let go first: the window's loop
// does not turn while this thread waits for the server's. Work the server
// posted to the window and not run yet finds this object gone.
RemoteControl::~RemoteControl() {
  self_.End();
  window_ = nullptr;
  target_.StopAsking();
  serverPoster_.Close();
  io_.stop();
  if (thread_.joinable()) thread_.join();
}

bool RemoteControl::Listen(const ListenAddress& address, std::string* error) {
  listening_ = server_.Listen(address, error);
  if (listening_) address_ = server_.address();
  return listening_;
}

void RemoteControl::Attach(RemoteTuning& window) {
  if (!listening_) return;
  window_ = &window;
  target_.Attach(window);
  ShowClients(clients_.load());
  // The server's thread starts only now: before it, nothing else touches
  // the server, and everything above is seen by it.
  thread_ = std::thread([this] {
    try {
      io_.run();
    } catch (const std::exception& e) {
      const std::string what = e.what();
      windowPoster_.Post([self = self_.handle(), what] {
        RemoteControl* control = self.Lock();
        if (control != nullptr && control->window_ != nullptr) {
          control->window_->setRemoteNote(InternalErrorText(what));
        }
      });
    }
  });
}

void RemoteControl::Detach() {
  target_.Detach();
  window_ = nullptr;
}

void RemoteControl::ShowClients(int count) {
  if (window_ == nullptr) return;
  window_->setRemoteNote(RemoteControlText(address_.Text(), count));
}

}  // namespace ics307
