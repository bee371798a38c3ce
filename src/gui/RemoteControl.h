#pragma once

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "rigctld/AsioPoster.h"
#include "rigctld/ListenAddress.h"
#include "rigctld/RigctlServer.h"
#include "gui/WindowRigTarget.h"
#include "engine/Poster.h"
#include "text/LifeToken.h"

namespace ics307 {

class RemoteTuning;

// The window's rigctld server (--listen HOST:PORT): radio programs set the
// frequency as if a key had moved the slider, and the status line tells
// that remote control is on and how many programs are connected. It listens
// before the window is made, so an address that cannot be bound ends the
// program before the port is opened.
//
// The server runs on a thread of its own with its io_context, from Attach
// until this object goes; whatever it tells the window is posted to the
// window's thread through `window`, the window's poster, which must outlive
// this object; work of this object still waiting there when it goes finds
// nothing to call.
class RemoteControl {
 public:
  explicit RemoteControl(Poster& window);
  // Stops the server's thread; leaves the window alone, which may be gone already.
  ~RemoteControl();
  RemoteControl(const RemoteControl&) = delete;
  RemoteControl& operator=(const RemoteControl&) = delete;

  // False with the system's reason in `error`.
  bool Listen(const ListenAddress& address, std::string* error);
  // Sets reach `window` from now on, and its status line shows the clients;
  // nothing when not listening.
  void Attach(RemoteTuning& window);
  // Lets go of the window, which stays: nothing of this object's is left
  // with it (its transfer listener), and nothing reaches it from now on.
  // Called before this object goes while the window lives on (the remote
  // control switched off); not needed when the window has gone first.
  void Detach();

  // Where it listens; the port is the one the system chose for port 0.
  ListenAddress address() const { return address_; }
  int clientCount() const { return clients_.load(); }
  const WindowRigTarget& target() const { return target_; }

 private:
  void ShowClients(int count);

  asio::io_context io_;  // first made, last gone: every socket and handler belongs to it
  AsioPoster serverPoster_{io_};
  Poster& windowPoster_;
  WindowRigTarget target_{serverPoster_, windowPoster_};  // outlives the server, whose sessions use it
  RigctlServer server_{io_, target_};
  ListenAddress address_;
  std::atomic<int> clients_{0};
  RemoteTuning* window_ = nullptr;  // the window's thread only
  bool listening_ = false;
  // Keeps run() going while the server has nothing to wait for.
  asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
  std::thread thread_;  // runs io_ from Attach on
  // Ends with this object, on the window's thread, so work still on its way
  // to the window finds nothing to call; the server's thread takes handles
  // of it, which it may do while the window's thread ends it.
  LifeToken<RemoteControl> self_{this};
};

}  // namespace ics307
