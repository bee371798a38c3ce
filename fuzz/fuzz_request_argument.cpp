// Any byte string on the command line must come back as a request within the
// range or as a message, never as a crash, an overflow or a request outside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tuning/RequestArgument.h"
#include "tuning/RequestRange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ics307::RequestArgument arg = ics307::ParseRequestArgument(text);
  if (arg.ok()) {
    if (!ics307::IsValidRequest(arg.khz())) std::abort();
    // Only plain digits are accepted, so the text must spell the number.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) std::abort();
  } else if (arg.message().empty()) {
    std::abort();
  }
  return 0;
}
