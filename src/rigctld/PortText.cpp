/*
 * Builds the quoted port names and line-error messages that serve prints, passing each name with a
 * fixed length to QuotedNameText.
 */
#include "rigctld/PortText.h"

#include "text/QuotedText.h"

namespace ics307 {
namespace {

constexpr std::size_t kShownPortChars = 256;

}  // namespace

std::string QuotedPortName(const std::string& name) { return QuotedNameText(name, kShownPortChars); }

std::string LineErrorText(const LineError& error) {
  std::string text = error.operation + " on " + QuotedPortName(error.port) + " failed";
  if (!error.reason.empty()) text += ": " + error.reason;
  // The fault's name always ends the message, in brackets.
  return text + " [" + LineFaultName(error.fault) + "]";
}

}  // namespace ics307
