/*
 * Turns the window's command line into WindowOptions before the toolkit starts. ParseWindowOptions
 * first takes Qt's own options off the arguments (with LeftToQt only), keeping the -platform and
 * -display values. It then rewrites "-?" to "-h" and hands the rest to CommandLine with the option
 * table from Options. The help text is built from that same table before any check, so it is there
 * even when parsing fails. The values are then copied in and checked one at a time, and the first
 * one that fails sets `error`.
 */
#include "gui/WindowOptions.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <variant>

#include "text/CommandLine.h"
#include "chip/Multiplier.h"
#include "chip/Offset.h"
#include "chip/ReferenceArgument.h"

namespace ics307 {
namespace {

// What QApplication, QGuiApplication and the X11 platform plugin take off
// the command line themselves, with one dash or two.
constexpr const char* kToolkitOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "session", "style", "stylesheet",
    "display", "name", "visual"};
// Toolkit options that take no value: each is dropped alone.
constexpr const char* kToolkitFlags[] = {"reverse", "testability", "widgetcount", "nograb",
                                         "dograb"};
// Matched as prefixes, so "-style=fusion" is dropped as one argument. Its name "style=fusion" is
// not equal to "style", so the exact match in the value list never takes it.
constexpr const char* kToolkitOptionsWithEquals[] = {"style=", "stylesheet=", "qmljsdebugger="};

// `auto` makes this a function template, so it takes any of the constant arrays above. It compares
// exact names only.
bool IsAmong(const std::string& name, const auto& names) {
  return std::any_of(std::begin(names), std::end(names),
                     [&](const char* known) { return name == known; });
}

bool StartsWithAny(const std::string& name, const auto& prefixes) {
  // rfind with start 0 can only match at position 0, so this is a starts-with test.
  return std::any_of(std::begin(prefixes), std::end(prefixes),
                     [&](const char* known) { return name.rfind(known, 0) == 0; });
}

// The arguments without the toolkit's own options, which QApplication
// consumes when it is created after this check; the values of -platform and
// -display go to `options` (the last one given, as Qt takes it).
std::vector<std::string> WithoutToolkitOptions(const std::vector<std::string>& arguments,
                                               WindowOptions& options) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // The program name, empty words, words without a dash and "--" itself always go on to
    // CommandLine unchanged.
    if (i == 0 || arg.empty() || arg[0] != '-' || arg == "--") {
      kept.push_back(arg);
      continue;
    }
    // One or two leading dashes are cut, so "-display" and "--display" both give "display".
    const std::string name = arg.substr(arg.rfind("--", 0) == 0 ? 2 : 1);
    if (IsAmong(name, kToolkitOptionsWithValue)) {
      ++i;  // its value goes with it
      // The next word is taken as the value even if it starts with a dash. At the end of the
      // arguments the value is empty. For "-platform a -platform b", both pairs are dropped and
      // qtPlatform ends as "b".
      const std::string value = i < arguments.size() ? arguments[i] : std::string();
      if (name == "platform") options.qtPlatform = value;
      if (name == "display") options.qtDisplay = value;
    } else if (!IsAmong(name, kToolkitFlags) && !StartsWithAny(name, kToolkitOptionsWithEquals)) {
      kept.push_back(arg);
    }
  }
  return kept;
}

// "-?" asks for the help as "-h" does (the usual spelling on Windows).
std::vector<std::string> WithQuestionMarkAsHelp(std::vector<std::string> arguments) {
  // Starts after the program name. Stops at "--" so that a "-?" after it stays a positional
  // argument.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--") break;
    if (arguments[i] == "-?") arguments[i] = "-h";
  }
  return arguments;
}

const char* const kDescription =
    "Sets the CLK2 frequency of an ICS307-2 clock generator wired to a serial "
    "port's TXD, RTS and DTR lines. Opens \"COM1:\" unless told otherwise.";

std::vector<CommandLine::Option> Options(ToolkitOptions toolkit) {
  std::vector<CommandLine::Option> options = {
      {"help", 'h', "", "Displays help on commandline options."},
      {"port", '\0', "DEVICE", "Serial device that \"COM1:\" stands for (e.g. /dev/ttyUSB0 or COM7)."},
      {"simulate", '\0', "", "Drive the built-in emulated chip, no port."},
      {"reference-khz", '\0', "KHZ",
       "The reference for this run, kHz (5000 to 27000); overrides a stored calibration."},
      {"offset-khz", '\0', "KHZ",
       "Dial mapping for this run, CLK2 = multiplier x (dial + offset): the offset, kHz "
       "(-30000 to 30000, up to three decimals); overrides the stored one."},
      {"multiplier", '\0', "M",
       "The mapping's multiplier, [-]P or [-]P/Q with P and Q from 1 to 1000 (negative "
       "inverts); overrides the stored one."},
      {"listen", '\0', "HOST:PORT",
       "Let radio programs set the frequency over Hamlib's rigctld protocol (NET rigctl, model "
       "2) on HOST:PORT, e.g. 127.0.0.1:4532."},
      {"status-file", '\0', "PATH", "Write the status line to PATH on every change."},
      {"quit-when-shown", '\0', "",
       "End as soon as the window has been shown (for timing the start-up)."},
  };
  // --help-all is offered only when Qt's options are left to it. It is inserted right after
  // --help, so the help lists the two together.
  if (toolkit == ToolkitOptions::LeftToQt) {
    options.insert(options.begin() + 1,
                   {"help-all", '\0', "", "Displays help, including generic Qt options."});
  }
  return options;
}

// One option's names as the help lists them: "-h, --help", "--port <DEVICE>".
std::string Names(const CommandLine::Option& option) {
  // Only --help gets the extra spelling, giving "-?, -h, --help".
  std::string names = option.name == "help" ? "-?, " : "";
  if (option.shortName != '\0') {
    names += '-';
    names += option.shortName;
    names += ", ";
  }
  names += "--" + option.name;
  if (!option.valueName.empty()) names += " <" + option.valueName + ">";
  return names;
}

// Words wrapped to `width` characters, every line after the first indented
// by `indent` blanks.
std::string Wrapped(const std::string& text, std::size_t indent, std::size_t width) {
  std::string out;
  std::size_t lineLength = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // Greedy wrapping: a word moves to a new line only if it would pass `width` after a blank. A
    // word longer than `width` is never split. The indent is not counted in lineLength, because
    // the caller passes a width that already leaves it out. With width 10, "aaa bbb cccc" gives
    // "aaa bbb", then "cccc" on an indented line (7+1+4=12 > 10).
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      out += '\n' + std::string(indent, ' ');
      lineLength = 0;
    } else if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out += word;
    lineLength += word.size();
    start = end + 1;
  }
  return out;
}

// The help in the form Qt's command-line parser has always given the window:
// usage, description, then one entry per option with its text beside it.
std::string HelpText(const std::string& program, const std::vector<CommandLine::Option>& options) {
  constexpr std::size_t kLineWidth = 79;
  std::size_t column = 0;
  for (const auto& option : options) column = std::max(column, Names(option).size());
  // The longest names here are "--reference-khz <KHZ>" (21 characters), so column is 25 and
  // descriptions wrap at 79-25=54 characters.
  column += 4;  // two blanks before the names, two after
  std::string help = "Usage: " + program + " [options]\n" + kDescription + "\n\nOptions:\n";
  for (const auto& option : options) {
    const std::string names = "  " + Names(option);
    // Padding to `column` leaves at least two blanks after the longest names. Wrapped lines are
    // indented to the same column.
    help += names + std::string(column - names.size(), ' ') +
            Wrapped(option.description, column, kLineWidth - column) + '\n';
  }
  return help;
}

}  // namespace

WindowOptions ParseWindowOptions(const std::vector<std::string>& commandLine,
                                 ToolkitOptions toolkit) {
  WindowOptions result;
  std::vector<std::string> arguments = toolkit == ToolkitOptions::LeftToQt
                                           ? WithoutToolkitOptions(commandLine, result)
                                           : commandLine;
  arguments = WithQuestionMarkAsHelp(std::move(arguments));
  const std::vector<CommandLine::Option> options = Options(toolkit);
  const CommandLine parser(options, arguments);

  // Built before any error check, so the caller can show the help next to an error.
  // "ics307-window" is used only when there are no arguments at all.
  result.helpText = HelpText(arguments.empty() ? std::string("ics307-window") : arguments[0], options);
  // Only a failure that carries a message ends the parse here; a failure with an empty message
  // goes on.
  if (!parser.ok() && !parser.error().empty()) {
    result.error = parser.error();
    return result;
  }
  result.showHelp = parser.isSet("help") || parser.isSet("help-all");
  result.port.simulate = parser.isSet("simulate");
  // deviceGiven records that --port appeared, apart from whatever value it carried.
  result.port.deviceGiven = parser.isSet("port");
  result.port.device = parser.value("port");
  result.statusFile = parser.value("status-file");
  result.quitWhenShown = parser.isSet("quit-when-shown");
  if (parser.isSet("reference-khz")) {
    const ReferenceArgument r = ParseReferenceArgument(parser.value("reference-khz"));
    if (!r.ok()) {
      result.error = std::string("--reference-khz: ") + r.message();
      return result;
    }
    result.referenceKHz = r.khz();
  }
  if (parser.isSet("offset-khz")) {
    // The offset and multiplier are kept as text. Their parse results are looked at only for an
    // error message, and a parsed value is dropped.
    result.offsetText = parser.value("offset-khz");
    const auto offset = Offset::Parse(*result.offsetText);
    if (const auto* why = std::get_if<std::string>(&offset)) {
      result.error = "--offset-khz: " + *why;
      return result;
    }
  }
  if (parser.isSet("multiplier")) {
    result.multiplierText = parser.value("multiplier");
    const auto multiplier = Multiplier::Parse(*result.multiplierText);
    if (const auto* why = std::get_if<std::string>(&multiplier)) {
      result.error = "--multiplier: " + *why;
      return result;
    }
  }
  // One error at most from this chain: a positional argument first, then the port options, then
  // --listen. --listen is parsed only when both earlier checks pass, and `listen` stays empty if
  // it fails.
  if (!parser.positional().empty()) {
    result.error = "Unexpected argument: " + parser.positional().front();
  } else if (const auto error = PortOptionsError(result.port)) {
    result.error = *error;
  } else if (parser.isSet("listen")) {
    std::string why;
    result.listen = ParseListenAddress(parser.value("listen"), &why);
    if (!result.listen) result.error = "--listen: " + why;
  }
  return result;
}

}  // namespace ics307
