#include "LatchedWords.h"

#include "chip/ProgrammingWord.h"
#include "chip/FindDividers.h"

namespace ics307 {

std::uint32_t WordFor(int khz) { return WordValue(MakeProgrammingWord(FindDividers(khz))); }

bool InRequestOrder(const std::vector<std::uint32_t>& words, const std::vector<int>& requests) {
  std::size_t next = 0;
  for (std::uint32_t word : words) {
    while (next < requests.size() && WordFor(requests[next]) != word) ++next;
    if (next == requests.size()) return false;
    ++next;
  }
  return true;
}

}  // namespace ics307
