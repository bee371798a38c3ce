#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gui/RemoteSwitch.h"
#include "rigctld/ListenAddress.h"
#include "engine/Poster.h"

namespace ics307 {

class RemoteControl;
class RemoteTuning;

// The window's rigctld server as the panel switches it from the context
// menu: each start makes a RemoteControl afresh on `address`, each stop
// closes it with its clients. --listen starts it before the window exists,
// so that an address that cannot be bound ends the program before the port
// is opened; the server then reaches the window from Attach on, posting to
// the window's thread through `window`, which must outlive this object. Every
// call is made on the window's thread.
class WindowRemoteSwitch : public RemoteSwitch {
 public:
  WindowRemoteSwitch(Poster& window, const ListenAddress& address);
  ~WindowRemoteSwitch() override;
  WindowRemoteSwitch(const WindowRemoteSwitch&) = delete;
  WindowRemoteSwitch& operator=(const WindowRemoteSwitch&) = delete;

  // Sets reach `window` from now on, and its status line shows the clients.
  // Called once, as soon as the window exists.
  void Attach(RemoteTuning& window);

  std::optional<std::string> Start() override;
  void Stop() override;
  bool running() const override { return control_ != nullptr; }
  // Where it listens; before a start on port 0, the port is still 0.
  std::string address() const override;

  // The running server; none when off. For tests.
  const RemoteControl* control() const { return control_.get(); }

 private:
  Poster& windowPoster_;
  ListenAddress address_;
  RemoteTuning* window_ = nullptr;
  std::unique_ptr<RemoteControl> control_;
};

}  // namespace ics307
