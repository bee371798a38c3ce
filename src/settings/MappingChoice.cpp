#include "settings/MappingChoice.h"

#include <utility>
#include <variant>

#include "settings/UserSettings.h"
#include "text/QuotedText.h"

namespace ics307 {
namespace {

// Where one part of the mapping came from.
enum class From { Identity, Stored, Given };

template <typename Part>
struct Taken {
  Part value;
  From from = From::Identity;
};

// One part: the given text when there is one, else the stored one. A bad
// text is told in `given` or `stored` by where it came from.
template <typename Part>
Taken<Part> TakePart(const std::optional<std::string>& givenText,
                     const std::optional<std::string>& storedText, const std::string& option,
                     const std::string& key, const UserSettings& settings, MappingChoice& choice) {
  Taken<Part> taken;
  if (givenText) {
    auto parsed = Part::Parse(*givenText);
    if (auto* message = std::get_if<std::string>(&parsed)) {
      if (!choice.givenProblem) choice.givenProblem = "--" + option + ": " + *message;
      return taken;
    }
    taken.value = std::get<Part>(parsed);
    taken.from = From::Given;
    return taken;
  }
  if (storedText) {
    auto parsed = Part::Parse(*storedText);
    if (auto* message = std::get_if<std::string>(&parsed)) {
      if (!choice.storedProblem) {
        choice.storedProblem = "the stored mapping's " + key + "=" + QuotedText(*storedText) +
                               " in " + settings.filePath() + " cannot be used: " + *message;
      }
      return taken;
    }
    taken.value = std::get<Part>(parsed);
    taken.from = From::Stored;
  }
  return taken;
}

}  // namespace

MappingChoice ChooseMapping(const MappingOverrides& given, const UserSettings& settings) {
  MappingChoice choice;
  const Taken<Offset> offset = TakePart<Offset>(given.offsetText, settings.mappingOffsetText(),
                                                "offset-khz", "offset_khz", settings, choice);
  const Taken<Multiplier> multiplier =
      TakePart<Multiplier>(given.multiplierText, settings.mappingMultiplierText(), "multiplier",
                           "multiplier", settings, choice);
  if (!choice.ok()) return choice;
  auto made = DialMapping::Make(multiplier.value, offset.value);
  if (auto* why = std::get_if<std::string>(&made)) {
    // A part given for this run made it so: the command line is at fault.
    if (offset.from == From::Given || multiplier.from == From::Given) {
      const std::string options = offset.from != From::Given       ? "--multiplier"
                                  : multiplier.from != From::Given ? "--offset-khz"
                                                                   : "--offset-khz and --multiplier";
      choice.givenProblem = options + ": " + *why;
    } else {
      choice.storedProblem =
          "the stored mapping in " + settings.filePath() + " cannot be used: " + *why;
    }
    return choice;
  }
  choice.mapping = std::get<DialMapping>(std::move(made));
  return choice;
}

}  // namespace ics307
