// ics307-window: the window on a serial port's control lines, or on the
// built-in emulated chip with --simulate.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "link/LinePort.h"
#include "gui/StatusFile.h"
#include "gui/WindowOptions.h"
#include "gui/WindowStart.h"
#include "text/CheckedOutput.h"
#include "text/QuotedText.h"
#include "qt/DisplaySession.h"
#include "qt/Form1.h"
#include "qt/QtPoster.h"
#include "qt/QtStartWatch.h"

namespace {

// Long enough for any path a user types, short enough to keep a flood out.
constexpr std::size_t kShownPathChars = 256;

void ReportStatusFile(const ics307::StatusFile& file, const std::string& why) {
  std::fprintf(stderr, "ics307-window: cannot write the status to --status-file %s: %s\n",
               ics307::QuotedText(file.path(), kShownPathChars).c_str(), why.c_str());
}

// Every change of the status line goes to the file. A failure later on is
// told on standard error, once for each new reason, and the window goes on.
void FollowStatus(const ics307::Form1& form, const ics307::StatusFile& file) {
  auto lastFailure = std::make_shared<std::string>();
  auto write = [&file, lastFailure](const QString& status) {
    // Runs from the event loop, which nothing may be thrown into.
    try {
      const std::optional<std::string> why = file.Write(status.toStdString());
      if (why && *why != *lastFailure) ReportStatusFile(file, *why);
      *lastFailure = why.value_or(std::string());
    } catch (const std::exception& e) {
      ReportStatusFile(file, e.what());
    }
  };
  write(form.statusText());
  QObject::connect(&form, &ics307::Form1::statusChanged, write);
}

// The help goes to standard output; if that takes nothing, say so and fail.
int PrintHelp(const std::string& help) {
  ics307::CheckedOutput output(stdout);
  std::ostream out(&output);
  out << help;  // the arguments' bytes, as typed
  if (output.Close()) return 0;
  std::fprintf(stderr, "ics307-window: cannot write the output: %s\n", output.failure().c_str());
  return 1;
}

int Run(QApplication& app, const ics307::WindowOptions& options,
        const std::optional<ics307::StatusFile>& statusFile) {
  using namespace ics307;
  // The port and the remote control: this run's options, else what the user
  // last chose in the window's menu.
  // Made before the remote control, which posts to the window through it, and gone after it.
  QtPoster remotePoster;
  WindowStart start(options, remotePoster);
  if (const auto& problem = start.mappingUsageProblem()) {
    std::fprintf(stderr, "ics307-window: %s\n", problem->c_str());
    return 2;
  }
  if (const auto error = start.ListenIfAsked()) {
    std::fprintf(stderr, "ics307-window: cannot listen on %s: %s\n",
                 options.listen->Text().c_str(), error->c_str());
    return 1;
  }
  // The window owns the port: closing it waits for the running transfer,
  // then the port is closed on the thread that drove it.
  std::unique_ptr<LinePort> port = start.MakePort();
  Form1 form(std::move(port), start.setup());
  start.remote().Attach(form.remoteTuning());
  if (statusFile) FollowStatus(form, *statusFile);
  form.show();
  if (options.quitWhenShown) {
    // Up means shown and told how the port's opening went (the status file
    // then names the port's state, not that it is being opened).
    QTimer::singleShot(0, &app, [&form] {
      form.waitForIdle();
      QApplication::quit();
    });
  }
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before the QApplication exists, which needs a display: --help and
  // a bad option must work on a terminal without one.
  // The arguments are bytes to the system, and a device path need not be UTF-8.
  const ics307::WindowOptions options =
      ics307::ParseWindowOptions(std::vector<std::string>(argv, argv + argc));
  if (options.showHelp) return PrintHelp(options.helpText);
  if (!options.error.empty()) {
    std::fprintf(stderr, "ics307-window: %s\n", options.error.c_str());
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
  // Before Qt looks for the display, which it aborts without: the window
  // says what it needs and what works without it. A display named but not
  // usable is found by Qt itself; the watch turns its abort into the same.
  const ics307::DisplaySession session(options, [](const char* name) { return std::getenv(name); });
  std::optional<ics307::QtStartWatch> watch;
  if (session.needsDisplayServer()) {
    if (!session.displayNamed()) {
      std::fprintf(stderr, "%s\n", session.Refusal().c_str());
      return 1;
    }
    watch.emplace(session.Refusal());
  }
  QApplication app(argc, argv);
  if (watch) watch->Started();
  QApplication::setApplicationName(QStringLiteral("ics307-window"));
  try {
    return Run(app, options, statusFile);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ics307-window: %s\n", e.what());
  } catch (...) {
    std::fputs("ics307-window: unexpected failure\n", stderr);
  }
  return 1;
}
