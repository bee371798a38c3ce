/*
 * Resolves a text that is either a frequency or a memory name. A text that does not start like a
 * memory name goes to ParseDialArgument. Any other text is checked against the name rule, the
 * memory reading and the list in turn. The found memory's value is then checked against the
 * request range, or under a non-identity mapping against what Clk2Request accepts.
 */
#include "chip/RequestOrMemory.h"

#include "chip/DialArgument.h"
#include "chip/MemoryName.h"
#include "chip/ReadoutText.h"
#include "chip/RequestRange.h"
#include "text/QuotedText.h"

namespace ics307 {
namespace {

std::string RangeText() {
  return std::to_string(kMinRequestKHz.count()) + " to " + std::to_string(kMaxRequestKHz.count()) +
         " kHz";
}

// Why the memory's value cannot be requested now; nothing when it can.
std::optional<std::string> OutOfRange(const Memory& memory, bool fine, const DialMapping& mapping) {
  const std::string named = "memory " + memory.name + " (" + KHzText(memory.value) + " kHz)";
  // Under the identity mapping the stored value is itself the CLK2 request, so the plain range
  // check applies. Otherwise the mapping's own refusal text is reused after the memory's name and
  // value.
  if (mapping.identity()) {
    if (IsValidRequest(memory.value)) return std::nullopt;
    return named + " lies outside the allowed range " + RangeText();
  }
  const auto clk2 = mapping.Clk2Request(memory.value, fine);
  if (const auto* refusal = std::get_if<std::string>(&clk2)) return named + ": " + *refusal;
  return std::nullopt;
}

}  // namespace

std::string UnknownMemoryMessage(std::string_view name, const MemoryList& memories) {
  std::string text = "no memory is named " + QuotedText(name);
  const std::vector<std::string> close = CloseMemoryNames(name, memories);
  if (close.empty()) return text + "; no name is close to it";
  text += "; close names: ";
  for (std::size_t i = 0; i < close.size(); ++i) text += (i == 0 ? "" : ", ") + close[i];
  return text;
}

std::variant<ResolvedRequest, std::string> ResolveRequestOrMemory(std::string_view text, bool fine,
                                                                  const MemoryReading& memories,
                                                                  const DialMapping& mapping) {
  if (!StartsLikeMemoryName(text)) {
    const RequestArgument request = ParseDialArgument(text, fine, mapping);
    if (!request.ok()) return request.message();
    return ResolvedRequest{request.hz(), fine, std::nullopt};
  }
  if (!IsMemoryName(text)) return BadMemoryNameMessage(text);
  if (const auto* problem = std::get_if<std::string>(&memories)) return *problem;
  const MemoryList& list = std::get<MemoryList>(memories);
  const Memory* memory = list.Find(text);
  if (memory == nullptr) return UnknownMemoryMessage(text, list);
  // The memory's own fine flag turns on fine tuning even when the caller did not ask for it. That
  // widened search is what both the range check and the result use.
  const bool searchFine = fine || memory->fine;
  if (auto refusal = OutOfRange(*memory, searchFine, mapping)) return *std::move(refusal);
  return ResolvedRequest{memory->value, searchFine, memory->name};
}

}  // namespace ics307
