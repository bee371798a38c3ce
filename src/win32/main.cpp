// ics307-window.exe: the window on a COM port's control lines, or on the
// built-in emulated chip with --simulate. A program of the GUI subsystem:
// its help and messages go to the console it was started from, if any.

#include <windows.h>
#include <commctrl.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "link/LinePort.h"
#include "text/ProgramArguments.h"
#include "gui/StatusFile.h"
#include "gui/WindowOptions.h"
#include "gui/WindowStart.h"
#include "text/QuotedText.h"
#include "win32/MessagePoster.h"
#include "win32/NativeForm.h"
#include "win32/ParentConsole.h"

namespace {

using ics307::ParentConsole;

// Long enough for any path a user types, short enough to keep a flood out.
constexpr std::size_t kShownPathChars = 256;

void Complain(const std::string& text) {
  ParentConsole::Write(ParentConsole::Stream::Error, "ics307-window: " + text + "\n");
}

void ReportStatusFile(const ics307::StatusFile& file, const std::string& why) {
  Complain("cannot write the status to --status-file " +
           ics307::QuotedText(file.path(), kShownPathChars) + ": " + why);
}

// Every change of the status line goes to the file. A failure later on is
// told once for each new reason, and the window goes on.
void FollowStatus(ics307::NativeForm& form, const ics307::StatusFile& file) {
  auto lastFailure = std::make_shared<std::string>();
  auto write = [&file, lastFailure](const std::string& status) {
    // Runs from the message loop, which nothing may be thrown into.
    try {
      const std::optional<std::string> why = file.Write(status);
      if (why && *why != *lastFailure) ReportStatusFile(file, *why);
      *lastFailure = why.value_or(std::string());
    } catch (const std::exception& e) {
      ReportStatusFile(file, e.what());
    }
  };
  write(form.statusText());
  form.setStatusListener(write);
}

int Run(const ics307::WindowOptions& options, const std::optional<ics307::StatusFile>& statusFile) {
  using namespace ics307;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  // The port and the remote control: this run's options, else what the user
  // last chose in the window's menu.
  MessagePoster remotePoster;  // outlives the remote control, which posts through it
  WindowStart start(options, remotePoster);
  if (const auto& problem = start.mappingUsageProblem()) {
    Complain(*problem);
    return 2;
  }
  if (const auto error = start.ListenIfAsked()) {
    Complain("cannot listen on " + options.listen->Text() + ": " + *error);
    return 1;
  }
  // The window owns the port: closing it waits for the running transfer,
  // then the port is closed on the thread that drove it.
  std::unique_ptr<LinePort> port = start.MakePort();
  NativeForm form(std::move(port), start.setup());
  start.remote().Attach(form.remoteTuning());
  if (statusFile) FollowStatus(form, *statusFile);
  form.Show(SW_SHOWNORMAL);
  if (options.quitWhenShown) form.QuitWhenIdle();

  MSG message{};
  int result = 0;
  while ((result = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    if (form.PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return result < 0 ? 1 : static_cast<int>(message.wParam);
}

}  // namespace

int main(int argc, char** argv) {
  const ics307::WindowOptions options = ics307::ParseWindowOptions(
      ics307::ProgramArguments(argc, argv), ics307::ToolkitOptions::None);
  if (options.showHelp) {
    if (ParentConsole::Write(ParentConsole::Stream::Output, options.helpText)) return 0;
    Complain("cannot write the output: " + std::to_string(GetLastError()));
    return 1;
  }
  if (!options.error.empty()) {
    Complain(options.error);
    return 2;
  }
  // The status file is tried before the port is opened: a path that cannot
  // be one is refused at once.
  std::optional<ics307::StatusFile> statusFile;
  if (!options.statusFile.empty()) {
    statusFile.emplace(options.statusFile);
    if (const auto why = statusFile->Write({})) {
      ReportStatusFile(*statusFile, *why);
      return 2;
    }
  }
  try {
    return Run(options, statusFile);
  } catch (const std::exception& e) {
    Complain(e.what());
  } catch (...) {
    Complain("unexpected failure");
  }
  return 1;
}
