#include "window/WindowOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <iterator>

#include "tuning/ReferenceArgument.h"

namespace ics307 {
namespace {

// What QApplication, QGuiApplication and the X11 platform plugin take off
// the command line themselves, with one dash or two.
constexpr const char* kToolkitOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "session", "style", "stylesheet",
    "display", "name", "visual"};
constexpr const char* kToolkitFlags[] = {"reverse", "testability", "widgetcount", "nograb",
                                         "dograb"};
constexpr const char* kToolkitOptionsWithEquals[] = {"style=", "stylesheet=", "qmljsdebugger="};

bool IsAmong(const QString& name, const auto& names) {
  return std::any_of(std::begin(names), std::end(names),
                     [&](const char* known) { return name == QLatin1String(known); });
}

bool StartsWithAny(const QString& name, const auto& prefixes) {
  return std::any_of(std::begin(prefixes), std::end(prefixes),
                     [&](const char* known) { return name.startsWith(QLatin1String(known)); });
}

// The arguments without the toolkit's own options, which QApplication
// consumes when it is created after this check.
QStringList WithoutToolkitOptions(const QStringList& arguments) {
  QStringList kept;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (i == 0 || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("--")) {
      kept << arg;
      continue;
    }
    const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    if (IsAmong(name, kToolkitOptionsWithValue)) {
      ++i;  // its value goes with it
    } else if (!IsAmong(name, kToolkitFlags) && !StartsWithAny(name, kToolkitOptionsWithEquals)) {
      kept << arg;
    }
  }
  return kept;
}

// An argument's bytes as they came (see CommandLineOf).
std::string Bytes(const QString& argument) { return argument.toLatin1().toStdString(); }

}  // namespace

QStringList CommandLineOf(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLatin1(argv[i]);
  return arguments;
}

WindowOptions ParseWindowOptions(const QStringList& commandLine) {
  const QStringList arguments = WithoutToolkitOptions(commandLine);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Sets the CLK2 frequency of an ICS307-2 clock generator wired to a serial "
      "port's TXD, RTS and DTR lines. Opens \"COM1:\" unless told otherwise."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption port(QStringLiteral("port"),
                                QStringLiteral("Serial device that \"COM1:\" stands for "
                                               "(e.g. /dev/ttyUSB0 or COM7)."),
                                QStringLiteral("DEVICE"));
  const QCommandLineOption simulate(QStringLiteral("simulate"),
                                    QStringLiteral("Drive the built-in emulated chip, no port."));
  const QCommandLineOption statusFile(QStringLiteral("status-file"),
                                      QStringLiteral("Write the status line to PATH on every change."),
                                      QStringLiteral("PATH"));
  const QCommandLineOption quitWhenShown(
      QStringLiteral("quit-when-shown"),
      QStringLiteral("End as soon as the window has been shown (for timing the start-up)."));
  const QCommandLineOption reference(
      QStringLiteral("reference-khz"),
      QStringLiteral("The reference for this run, kHz (5000 to 27000); overrides a stored calibration."),
      QStringLiteral("KHZ"));
  const QCommandLineOption listen(
      QStringLiteral("listen"),
      QStringLiteral("Let radio programs set the frequency over Hamlib's rigctld protocol "
                     "(NET rigctl, model 2) on HOST:PORT, e.g. 127.0.0.1:4532."),
      QStringLiteral("HOST:PORT"));
  parser.addOption(port);
  parser.addOption(simulate);
  parser.addOption(reference);
  parser.addOption(listen);
  parser.addOption(statusFile);
  parser.addOption(quitWhenShown);

  WindowOptions options;
  const bool parsed = parser.parse(arguments);
  // Without a QCoreApplication the parser cannot name the program itself.
  options.helpText = parser.helpText().replace(QStringLiteral("<executable_name>"),
                                               arguments.value(0, QStringLiteral("ics307-window")));
  if (!parsed) {
    options.error = parser.errorText();
    return options;
  }
  options.showHelp = parser.isSet(help) || parser.isSet(QStringLiteral("help-all"));
  options.port.simulate = parser.isSet(simulate);
  options.port.deviceGiven = parser.isSet(port);
  options.port.device = Bytes(parser.value(port));
  options.statusFile = Bytes(parser.value(statusFile));
  options.quitWhenShown = parser.isSet(quitWhenShown);
  if (parser.isSet(reference)) {
    const ReferenceArgument r = ParseReferenceArgument(Bytes(parser.value(reference)));
    if (!r.ok()) {
      options.error = QStringLiteral("--reference-khz: ") + QString::fromLatin1(r.message());
      return options;
    }
    options.referenceKHz = r.khz();
  }
  if (!parser.positionalArguments().isEmpty()) {
    options.error = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
  } else if (const auto error = PortOptionsError(options.port)) {
    options.error = QString::fromStdString(*error);
  } else if (parser.isSet(listen)) {
    std::string why;
    options.listen = ParseListenAddress(parser.value(listen).toStdString(), &why);
    if (!options.listen) options.error = QStringLiteral("--listen: ") + QString::fromStdString(why);
  }
  return options;
}

}  // namespace ics307
