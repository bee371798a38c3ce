#include "cli/ConsoleWriter.h"

namespace ics307 {

// A terminal takes the UTF-8 bytes as they are.
std::unique_ptr<ConsoleWriter> ConsoleWriter::ForConsole(std::FILE*) { return nullptr; }

}  // namespace ics307
