/*
 * Decides before Qt starts whether its platform needs a display server, and words the refusal when
 * none is usable. The constructor takes `-platform` and `-display` first and the environment
 * second. `needsDisplayServer` walks the ';' list, and `Refusal` names whichever display variables
 * were set.
 */
#include "qt/DisplaySession.h"

#include <cstddef>

#include "text/QuotedText.h"

namespace ics307 {
namespace {

std::string ValueOf(const DisplaySession::Variable& variable, const char* name) {
  // A variable that is unset turns into the same empty string as one that is set but empty.
  const char* value = variable(name);
  return value != nullptr ? std::string(value) : std::string();
}

// One entry of a platform list: its name, without the options after ':'.
bool NeedsDisplayServer(const std::string& entry) {
  // Without a ':' the whole entry is the name; "wayland-egl:x" yields "wayland-egl", which matches
  // the "wayland" prefix, and an empty name stands for Qt's default.
  const std::string name = entry.substr(0, entry.find(':'));
  return name.empty() || name == "xcb" || name.rfind("wayland", 0) == 0;
}

}  // namespace

DisplaySession::DisplaySession(const WindowOptions& options, const Variable& variable)
    : platform_(!options.qtPlatform.empty() ? options.qtPlatform : ValueOf(variable, "QT_QPA_PLATFORM")),
      display_(!options.qtDisplay.empty() ? options.qtDisplay : ValueOf(variable, "DISPLAY")),
      displayFromOption_(!options.qtDisplay.empty()),
      waylandDisplay_(ValueOf(variable, "WAYLAND_DISPLAY")) {}

bool DisplaySession::needsDisplayServer() const {
  // Qt tries the entries of "a;b" in turn.
  for (std::size_t start = 0;;) {
    // For "wayland;offscreen", "wayland" needs a server and the loop goes on, then "offscreen"
    // returns false. An empty platform_ is one empty entry, so the result is true.
    const std::size_t end = platform_.find(';', start);
    if (!NeedsDisplayServer(platform_.substr(start, end - start))) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

std::string DisplaySession::Refusal() const {
  // Labels the display by where it came from, "-display" for the option and "DISPLAY" for the
  // environment.
  const std::string x =
      display_.empty() ? "" : (displayFromOption_ ? "-display " : "DISPLAY ") + QuotedText(display_);
  const std::string wayland = waylandDisplay_.empty() ? "" : "WAYLAND_DISPLAY " + QuotedText(waylandDisplay_);
  std::string what;
  // Three wordings: neither set, both set but unusable, or just the one that was set.
  if (x.empty() && wayland.empty()) {
    what = "neither is set";
  } else if (!x.empty() && !wayland.empty()) {
    what = "neither " + x + " nor " + wayland + " can be opened";
  } else {
    what = x + wayland + " cannot be opened";
  }
  return "ics307-window: the window needs a graphical session (DISPLAY or WAYLAND_DISPLAY), and " +
         what +
         "; without one, use ics307 on the command line (ics307 serve for radio programs), "
         "or give the window a virtual screen with xvfb-run ics307-window";
}

}  // namespace ics307
