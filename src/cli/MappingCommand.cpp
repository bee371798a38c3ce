#include "cli/MappingCommand.h"

#include <optional>
#include <ostream>

#include "chip/ReadoutText.h"
#include "cli/ExitCode.h"
#include "settings/StoredDial.h"
#include "settings/UserSettings.h"

namespace ics307 {
namespace {

int StoredProblem(std::ostream& err, const std::string& problem) {
  err << "ics307: mapping: " << problem
      << "; run 'ics307 mapping --reset', or give --offset-khz and --multiplier\n";
  return kExitPortFailed;
}

// The presets the window and serve will not take under `mapping`.
void WarnOfPresets(std::ostream& err, const UserSettings& settings, const DialMapping& mapping) {
  for (const PresetOutside& preset : PresetsOutsideDialRange(settings, mapping)) {
    err << "ics307: mapping: warning: the stored preset " << PresetOutsideText(preset, mapping)
        << "; the window marks it and serve does not start on it\n";
  }
}

}  // namespace

int MappingCommand::Run(std::ostream& out, std::ostream& err) const {
  if (options_.reset) return Reset(out, err);
  if (options_.given.any()) return Store(out, err);
  return Show(out, err);
}

int MappingCommand::Show(std::ostream& out, std::ostream& err) const {
  const MappingChoice stored = ChooseMapping({}, settings_);
  if (stored.storedProblem) return StoredProblem(err, *stored.storedProblem);
  out << stored.mapping.Line() << '\n';
  return kExitDone;
}

int MappingCommand::Store(std::ostream& out, std::ostream& err) const {
  // The given parts with the stored other one: what every later run takes.
  const MappingChoice choice = ChooseMapping(options_.given, settings_);
  if (choice.givenProblem) {
    err << "ics307: mapping: " << *choice.givenProblem << "; nothing was stored\n";
    return kExitBadUsage;
  }
  if (choice.storedProblem) return StoredProblem(err, *choice.storedProblem);
  const DialMapping& mapping = choice.mapping;
  std::optional<Offset> offset;
  if (options_.given.offsetText) offset = mapping.offset();
  std::optional<Multiplier> multiplier;
  if (options_.given.multiplierText) multiplier = mapping.multiplier();
  if (const auto failure = settings_.StoreMapping(offset, multiplier)) {
    err << "ics307: mapping: " << failure->Message() << '\n';
    return kExitPortFailed;
  }
  out << mapping.Line() << ", stored in " << settings_.filePath() << '\n';
  WarnOfPresets(err, settings_, mapping);
  return kExitDone;
}

int MappingCommand::Reset(std::ostream& out, std::ostream& err) const {
  if (const auto failure = settings_.ForgetMapping()) {
    err << "ics307: mapping --reset: " << failure->Message() << '\n';
    return kExitPortFailed;
  }
  const DialMapping identity;
  out << "mapping removed from " << settings_.filePath() << "; " << identity.Formula()
      << " again, dial " << KHzText(identity.range().lowHz) << " to "
      << KHzText(identity.range().highHz) << " kHz\n";
  WarnOfPresets(err, settings_, identity);
  return kExitDone;
}

}  // namespace ics307
