#include "text/ProgramArguments.h"

namespace ics307 {

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace ics307
