#include "gui/ConnectionTexts.h"

#include "gui/StatusTexts.h"

namespace ics307 {

std::string PortMenuText() { return "Serieller Anschluss"; }

std::string EmulatedChipEntryText() { return "Emulierter Chip"; }

// Names and descriptions come from the system and the adapters' firmware:
// shown as ShownName shows a port's name in the status line.
std::string PortEntryText(const std::string& device, const std::string& description, bool console) {
  std::string text = ShownName(device);
  if (!description.empty()) text += " – " + ShownName(description);
  if (console) text += " (Systemkonsole)";
  return text;
}

std::string RemoteEntryText(const std::string& endpoint) { return "Fernsteuerung (" + endpoint + ")"; }

std::string RemoteUnavailableText(const std::string& endpoint, const std::string& why) {
  std::string text = "Fernsteuerung an " + endpoint + " nicht möglich";
  if (!why.empty()) text += " (" + why + ")";
  return text;
}

}  // namespace ics307
