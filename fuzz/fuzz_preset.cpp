// libFuzzer target: any byte string typed into a preset box. The reader must
// neither crash nor overflow, and an accepted preset must be a valid request.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chip/PresetReader.h"
#include "chip/RequestRange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ics307::PresetReading r = ics307::ReadPreset(text);
  if (r.accepted() != (r.rejection == ics307::PresetRejection::None)) std::abort();
  if (r.accepted() && !ics307::IsValidRequest(*r.request)) std::abort();
  if (r.rejection == ics307::PresetRejection::OutOfRange &&
      (ics307::IsValidRequest(r.outOfRangeValue) || r.outOfRangeValue < ics307::KHz(-32768) ||
       r.outOfRangeValue > ics307::KHz(32767))) {
    std::abort();
  }
  return 0;
}
