#include "settings/ReferenceChoice.h"

#include "settings/UserSettings.h"
#include "chip/ReferenceArgument.h"

namespace ics307 {

ReferenceChoice ChooseReference(std::optional<double> givenKHz, const UserSettings& settings) {
  ReferenceChoice choice;
  if (givenKHz) {
    choice.referenceKHz = *givenKHz;
    choice.source = ReferenceSource::Given;
    return choice;
  }
  const std::optional<std::string> stored = settings.referenceText();
  if (!stored) return choice;
  const ReferenceArgument parsed = ParseReferenceArgument(*stored);
  if (!parsed.ok()) {
    choice.storedProblem = "the stored reference in " + settings.filePath() + " cannot be used: " +
                           parsed.message();
    return choice;
  }
  choice.referenceKHz = parsed.khz();
  choice.source = ReferenceSource::Stored;
  return choice;
}

}  // namespace ics307
