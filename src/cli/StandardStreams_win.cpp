#include "cli/StandardStreams.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace ics307 {

// Binary mode on the descriptors under stdout and stderr (std::cout and
// std::cerr write through them). A stream that is not open (a program
// started without a console or redirection) has no descriptor to change;
// _setmode then fails with EBADF and nothing is written there anyway.
void WriteStandardStreamsAsBytes() {
  std::fflush(stdout);
  std::fflush(stderr);
  (void)_setmode(_fileno(stdout), _O_BINARY);
  (void)_setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace ics307
