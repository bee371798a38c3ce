#pragma once

#include <string>
#include <variant>
#include <vector>

#include "text/CommandLine.h"

#include "settings/MappingChoice.h"
#include "settings/ReferenceChoice.h"
#include "chip/DialMapping.h"
#include "chip/TuningMode.h"

namespace ics307 {

class UserSettings;

// --fine and --reference-khz, the options of every command that searches
// (plan, table, set, calibrate, and any command that serves requests), and
// --offset-khz and --multiplier, the dial mapping's parts for one run (plan,
// table, set, sweep, serve; calibrate's values are CLK2 and take no mapping). They
// are among a command line's options; once it is read, Resolve gives the
// run's mode: the reference from --reference-khz, else the stored
// calibration, else the board's crystal; and its mapping: each part from
// its option, else from the settings file, else the identity's.
class TuningOptions {
 public:
  struct Resolved {
    TuningMode mode;
    ReferenceChoice reference;
    DialMapping mapping;  // the identity unless one is stored or given
  };

  // Why a run cannot start: an English message, and the exit code it ends
  // with (bad usage, or the settings file at fault).
  struct Refusal {
    int exitCode = 0;
    std::string message;
  };

  // Whether Resolve works out the mapping or leaves the identity.
  enum class Mapping { Applies, Ignored };

  // --fine, --reference-khz, --offset-khz and --multiplier, for the command line to read.
  static std::vector<CommandLine::Option> Options();

  // --fine or --reference-khz given.
  static bool AnyGiven(const CommandLine& line);
  static bool FineGiven(const CommandLine& line);
  static bool ReferenceGiven(const CommandLine& line);
  // --offset-khz or --multiplier given.
  static bool MappingGiven(const CommandLine& line);
  // Their texts, unchecked.
  static MappingOverrides Overrides(const CommandLine& line);

  // Bad usage when --reference-khz is not a plain decimal within 5000..27000
  // kHz (the message names the value and the range), when no reference was
  // given and the stored one cannot be used, when --offset-khz or
  // --multiplier is not of its form (the message names the form), or when
  // the mapping they make has no dial range. The settings file is at fault
  // (exit 1) when the run takes a stored mapping part that cannot be used.
  static std::variant<Resolved, Refusal> Resolve(const CommandLine& line,
                                                 const UserSettings& settings,
                                                 Mapping mapping = Mapping::Applies);
};

// One line for a person: where the reference comes from and the search
// ("reference 20000.6 kHz (stored calibration), fine tuning"); empty for the
// default search on the board's crystal.
std::string DescribeTuning(const TuningOptions::Resolved& resolved);

}  // namespace ics307
