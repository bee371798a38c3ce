#pragma once

#include <optional>
#include <string>
#include <vector>

#include "serial/PortFactory.h"
#include "rigctld/ListenAddress.h"

namespace ics307 {

// The window's command line.
struct WindowOptions {
  PortOptions port;       // --simulate, or --port DEVICE: what "COM1:" stands for
  std::optional<double> referenceKHz;  // --reference-khz KHZ: this run's reference, over a stored one
  // --offset-khz KHZ and --multiplier M, checked for their form: each over
  // its own part of the stored dial mapping, for this run.
  std::optional<std::string> offsetText;
  std::optional<std::string> multiplierText;
  std::string statusFile; // --status-file PATH: the status line, rewritten on every change
  bool quitWhenShown = false;  // --quit-when-shown: end once the window is up (start-up timing)
  std::optional<ListenAddress> listen;  // --listen HOST:PORT: radio programs may set the frequency
  // Qt's own -platform and -display, left to it, as given (empty without
  // them): where it will draw, which the window looks at before Qt starts.
  std::string qtPlatform;
  std::string qtDisplay;
  bool showHelp = false;
  std::string helpText;
  std::string error;      // not empty when the command line cannot be used; the
                          // arguments' bytes, as typed
};

// Who reads the command line besides the window: the Linux window's toolkit
// (Qt) takes its own options (-platform, -style, -display, ...) off it when it
// starts, so they are left to it; the Win32 window has no such options.
enum class ToolkitOptions { LeftToQt, None };

// `arguments` as the program got them, program name first. Run before the
// toolkit starts: the help and a bad option need no display.
WindowOptions ParseWindowOptions(const std::vector<std::string>& arguments,
                                 ToolkitOptions toolkit = ToolkitOptions::LeftToQt);

}  // namespace ics307
