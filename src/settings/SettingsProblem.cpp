/*
 * Turns a SettingsProblem into one English sentence for a person. Message has three forms:
 * something that is no regular file and is neither read nor written, a system error quoted as
 * given, and a content problem worded by WhatIsWrong; where the links lead is added only when that
 * differs from the path. NotWrittenMessage restates these for a change that was refused.
 */
#include "settings/SettingsProblem.h"

namespace ics307 {
namespace {

// OtherKind and any reason without its own case read as "no regular file".
std::string KindText(SettingsProblem::Reason reason) {
  switch (reason) {
    case SettingsProblem::Reason::Directory: return "a directory";
    case SettingsProblem::Reason::Device: return "a device";
    case SettingsProblem::Reason::Fifo: return "a named pipe";
    case SettingsProblem::Reason::Socket: return "a socket";
    case SettingsProblem::Reason::LinkLoop: return "a link in a loop of links";
    default: return "no regular file";
  }
}

std::string Line(int line) { return " (line " + std::to_string(line) + ")"; }

std::string WhatIsWrong(const SettingsProblem& p) {
  switch (p.reason) {
    case SettingsProblem::Reason::TooLarge:
      return "it is far larger than a settings file ever is";
    case SettingsProblem::Reason::Utf16:
      return "it is saved as UTF-16 text, not as UTF-8";
    case SettingsProblem::Reason::NulBytes:
      return "it holds NUL bytes" + Line(p.line) +
             ", as a file cut short by a crash or saved as UTF-16 does";
    case SettingsProblem::Reason::NotUtf8:
      return "it holds bytes that are not UTF-8 text" + Line(p.line);
    case SettingsProblem::Reason::ControlCharacter:
      return "it holds a control character" + Line(p.line);
    case SettingsProblem::Reason::NotIni:
      return "line " + std::to_string(p.line) +
             " is neither [group], key=value, a comment nor empty";
    case SettingsProblem::Reason::OpenQuote:
      return "a quote opened on line " + std::to_string(p.line) + " does not end there";
    case SettingsProblem::Reason::SystemError:
      return p.detail;
    default:
      return KindText(p.reason);
  }
}

}  // namespace

std::string SettingsProblem::Message() const {
  const std::string via = target != path ? " (its links lead to " + target + ")" : std::string();
  // notAFile covers the reasons up to LinkLoop in the enum's order, so each of those gets the
  // kind-of-file sentence.
  if (notAFile()) {
    return "the settings file " + path + via + " is " + KindText(reason) +
           ", not a regular file; it is neither read nor written: remove it or put a regular "
           "file there";
  }
  if (reason == Reason::SystemError) {
    return "the settings file " + path + via + " cannot be read: " + detail;
  }
  return "the settings file " + path + via + " cannot be read: " + WhatIsWrong(*this) +
         "; it is left as it is: move it away or delete it, and a new one is started";
}

}  // namespace ics307

namespace ics307 {

std::string SettingsProblem::NotWrittenMessage() const {
  // A system error during a write is said as a write failure rather than as a read failure
  // followed by "nothing was written".
  if (reason == Reason::SystemError) return "could not write the settings file " + path + ": " + detail;
  return Message() + "; nothing was written";
}

}  // namespace ics307
