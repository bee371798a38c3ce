#include "window/RemoteControl.h"

#include "window/RemoteTuning.h"
#include "panel/StatusTexts.h"

namespace ics307 {

RemoteControl::RemoteControl(QObject* parent)
    : QObject(parent), server_(target_) {
  connect(&server_, &RigctlServer::clientCountChanged, this, &RemoteControl::ShowClients);
}

// The server's clients are closed as it goes and report their count; by
// then the window may be gone, so nothing may reach it.
RemoteControl::~RemoteControl() {
  disconnect(&server_, nullptr, this, nullptr);
  window_ = nullptr;
}

bool RemoteControl::Listen(const ListenAddress& address, QString* error) {
  listening_ = server_.Listen(address, error);
  return listening_;
}

void RemoteControl::Attach(RemoteTuning& window) {
  if (!listening_) return;
  window_ = &window;
  target_.Attach(window);
  ShowClients(server_.clientCount());
}

void RemoteControl::ShowClients(int count) {
  if (window_ == nullptr) return;
  window_->setRemoteNote(RemoteControlText(server_.address().Text().toStdString(), count));
}

}  // namespace ics307
