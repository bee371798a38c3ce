#pragma once

#include <memory>
#include <optional>
#include <string>

#include "link/LinePort.h"
#include "gui/WindowOptions.h"
#include "gui/WindowRemoteSwitch.h"
#include "gui/ConnectionChoices.h"
#include "gui/PanelSetup.h"
#include "settings/MappingChoice.h"
#include "settings/UserSettings.h"
#include "engine/Poster.h"

namespace ics307 {

// What both window programs do before their window exists: the settings
// file, the port and the remote control as this run's options or, without
// them, the user's last choices in the window's menu say, and the panel's
// setup that goes with them. Made on the window's thread; `window` is the
// poster the remote control reaches that thread through, and outlives this.
class WindowStart {
 public:
  WindowStart(const WindowOptions& options, Poster& window);
  // Changes the window kept because another program held the settings
  // file's lock are written once the window is gone, waiting a few seconds
  // at most for the lock; what cannot be written is said on standard error.
  ~WindowStart();
  WindowStart(const WindowStart&) = delete;
  WindowStart& operator=(const WindowStart&) = delete;

  // --listen: the server listens before the port is opened, so an address
  // that cannot be bound ends the program first. The system's reason when
  // it cannot; nothing without --listen. Remote control remembered on is
  // started by the window instead, which tells in its status line when it
  // cannot.
  std::optional<std::string> ListenIfAsked();

  // --offset-khz and --multiplier over the stored mapping leave no dial
  // range: the English message for a usage error (the options' forms are
  // checked with the command line). Asked before MakePort.
  const std::optional<std::string>& mappingUsageProblem() const { return mapping_.givenProblem; }

  // The chosen port (the emulated chip with the run's reference), made
  // after ListenIfAsked; from then on setup() is the window's panel's.
  std::unique_ptr<LinePort> MakePort();
  const PanelSetup& setup() const { return setup_; }
  WindowRemoteSwitch& remote() { return remote_; }

 private:
  UserSettings settings_;
  ConnectionChoices choices_;
  WindowRemoteSwitch remote_;
  std::optional<double> referenceKHz_;  // --reference-khz
  MappingChoice mapping_;               // --offset-khz and --multiplier over the stored mapping
  bool listenGiven_ = false;
  PanelSetup setup_;
};

}  // namespace ics307
