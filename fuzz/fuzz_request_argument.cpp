// Any byte string on the command line must come back as a request within the
// range or as a message, never as a crash, an overflow or a request outside
// it; the same for fine tuning's requests and for a reference.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chip/Ics307.h"
#include "chip/ReferenceArgument.h"
#include "chip/RequestArgument.h"
#include "chip/RequestRange.h"

namespace {

void CheckWholeKHz(std::string_view text) {
  const ics307::RequestArgument arg = ics307::ParseRequestArgument(text);
  if (arg.ok()) {
    if (!ics307::IsValidRequest(arg.khz())) std::abort();
    // Only plain digits are accepted, so the text must spell the number.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) std::abort();
  } else if (arg.message().empty()) {
    std::abort();
  }
}

void CheckFine(std::string_view text) {
  const ics307::RequestArgument arg = ics307::ParseFineRequestArgument(text);
  if (arg.ok()) {
    if (arg.hz() < ics307::kMinRequestHz || arg.hz() > ics307::kMaxRequestHz) std::abort();
    if (text.find_first_not_of("0123456789.") != std::string_view::npos) std::abort();
  } else if (arg.message().empty()) {
    std::abort();
  }
}

void CheckReference(std::string_view text) {
  const ics307::ReferenceArgument arg = ics307::ParseReferenceArgument(text);
  if (arg.ok()) {
    if (!ics307::chip::ReferenceInRange(arg.khz())) std::abort();
  } else if (arg.message().empty()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckWholeKHz(text);
  CheckFine(text);
  CheckReference(text);
  return 0;
}
