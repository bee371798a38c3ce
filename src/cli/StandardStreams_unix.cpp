#include "cli/StandardStreams.h"

namespace ics307 {

// A POSIX stream writes its bytes unchanged already.
void WriteStandardStreamsAsBytes() {}

}  // namespace ics307
