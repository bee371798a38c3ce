#pragma once

#include <optional>
#include <string>

namespace ics307 {

// The window's rigctld server as the panel turns it on and off from the
// context menu. The window implements it; the panel calls it on its own
// thread. While the server runs it tells the panel its note (the address
// and the clients) through Panel::setRemoteNote, possibly before Start returns.
class RemoteSwitch {
 public:
  virtual ~RemoteSwitch() = default;

  // Starts listening; nothing when it listens (or already did), else the
  // system's reason in English ("Address already in use").
  virtual std::optional<std::string> Start() = 0;
  // Closes the server and its clients; nothing when it is not running.
  virtual void Stop() = 0;
  virtual bool running() const = 0;
  // Where it listens, or would listen: "127.0.0.1:4532".
  virtual std::string address() const = 0;
};

}  // namespace ics307
