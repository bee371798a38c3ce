#pragma once

#include <functional>
#include <string>

#include "gui/WindowOptions.h"

namespace ics307 {

// Where Qt will draw the window, as the command line and the environment
// tell before Qt starts. Qt's X11 and Wayland platforms need a display
// server; without one Qt aborts (exit 134) with a message that suggests
// reinstalling, which points the wrong way over SSH or on a headless
// machine. This says what the window needs and what works without it.
class DisplaySession {
 public:
  // The environment's variable `name`, or null when it is not set.
  using Variable = std::function<const char*(const char* name)>;

  // `options`' -platform and -display (which win, as for Qt), and the
  // environment's QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY.
  DisplaySession(const WindowOptions& options, const Variable& variable);

  // Whether the platform Qt will start needs a display server: its default
  // and every X11 (xcb) or Wayland platform do; a list of platforms
  // ("wayland;xcb") does when each of them does. Offscreen, minimal, vnc,
  // eglfs and linuxfb need none, and are left to Qt.
  bool needsDisplayServer() const;
  // Whether a display is named at all (DISPLAY or -display, WAYLAND_DISPLAY).
  bool displayNamed() const { return !display_.empty() || !waylandDisplay_.empty(); }

  // The one line for standard error when there is no usable display: what
  // the window needs, what was there, and the ways without a display.
  std::string Refusal() const;

 private:
  std::string platform_;        // -platform, else QT_QPA_PLATFORM; empty: Qt's default
  std::string display_;         // -display, else DISPLAY
  bool displayFromOption_ = false;
  std::string waylandDisplay_;  // WAYLAND_DISPLAY
};

}  // namespace ics307
