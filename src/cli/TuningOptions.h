#pragma once

#include <string>
#include <variant>
#include <vector>

#include "text/CommandLine.h"

#include "settings/ReferenceChoice.h"
#include "chip/TuningMode.h"

namespace ics307 {

class UserSettings;

// --fine and --reference-khz, the options of every command that searches
// (plan, table, set, calibrate, and any command that serves requests). They
// are among a command line's options; once it is read, Resolve gives the run's
// mode: the reference from --reference-khz, else the stored calibration,
// else the board's crystal.
class TuningOptions {
 public:
  struct Resolved {
    TuningMode mode;
    ReferenceChoice reference;
  };

  // --fine and --reference-khz, for the command line to read.
  static std::vector<CommandLine::Option> Options();

  static bool AnyGiven(const CommandLine& line);
  static bool FineGiven(const CommandLine& line);
  static bool ReferenceGiven(const CommandLine& line);

  // An English message instead when --reference-khz is not a plain decimal
  // within 5000..27000 kHz (it names the value and the range), or when no
  // reference was given and the stored one cannot be used.
  static std::variant<Resolved, std::string> Resolve(const CommandLine& line,
                                                     const UserSettings& settings);
};

// One line for a person: where the reference comes from and the search
// ("reference 20000.6 kHz (stored calibration), fine tuning"); empty for the
// default search on the board's crystal.
std::string DescribeTuning(const TuningOptions::Resolved& resolved);

}  // namespace ics307
