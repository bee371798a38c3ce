#pragma once

#include <string>
#include <vector>

namespace ics307 {

// The program's arguments, its name first, as Cli::Run takes them. On POSIX
// systems argv's bytes exactly as the system passed them (a device path need
// not be UTF-8). On Windows argv is in the ANSI code page, which loses every
// character outside it; the arguments come instead from the wide command line,
// in UTF-8, and argc/argv are not used.
std::vector<std::string> ProgramArguments(int argc, const char* const* argv);

}  // namespace ics307
