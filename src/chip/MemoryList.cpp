#include "chip/MemoryList.h"

#include <algorithm>

#include "chip/MemoryName.h"

namespace ics307 {
namespace {

constexpr std::size_t kMostSuggested = 3;
// A name shares "its first letters" with another when this many agree (or
// all of a shorter name).
constexpr std::size_t kSharedBeginning = 2;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t SharedBeginning(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && Lower(a[n]) == Lower(b[n])) ++n;
  return n;
}

// One letter added, dropped or changed, or two neighbours swapped; ASCII
// case ignored. Equal names are no edit away.
bool OneEditAway(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  const std::size_t head = SharedBeginning(a, b);
  if (head == b.size()) return false;  // equal
  // Compare the ends after the first difference.
  const auto sameFrom = [](std::string_view x, std::size_t i, std::string_view y, std::size_t j) {
    if (x.size() - i != y.size() - j) return false;
    for (; i < x.size(); ++i, ++j) {
      if (Lower(x[i]) != Lower(y[j])) return false;
    }
    return true;
  };
  if (a.size() < b.size()) return sameFrom(a, head, b, head + 1);  // one added
  if (sameFrom(a, head + 1, b, head + 1)) return true;              // one changed
  return head + 1 < a.size() && Lower(a[head]) == Lower(b[head + 1]) &&
         Lower(a[head + 1]) == Lower(b[head]) && sameFrom(a, head + 2, b, head + 2);  // swapped
}

}  // namespace

const Memory* MemoryList::Find(std::string_view name) const {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [name](const Memory& m) { return SameMemoryName(m.name, name); });
  return found == entries_.end() ? nullptr : &*found;
}

MemoryList::StoreOutcome MemoryList::Store(const Memory& memory) {
  StoreOutcome outcome;
  if (const Memory* existing = Find(memory.name)) {
    Memory& entry = entries_[static_cast<std::size_t>(existing - entries_.data())];
    outcome.kind = StoreOutcome::Kind::Replaced;
    outcome.previous = entry;
    entry.value = memory.value;
    entry.fine = memory.fine;
    return outcome;
  }
  if (entries_.size() >= kMaxCount) {
    outcome.kind = StoreOutcome::Kind::Full;
    return outcome;
  }
  entries_.push_back(memory);
  return outcome;
}

std::optional<Memory> MemoryList::Delete(std::string_view name) {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [name](const Memory& m) { return SameMemoryName(m.name, name); });
  if (found == entries_.end()) return std::nullopt;
  Memory removed = *found;
  entries_.erase(found);
  return removed;
}

std::vector<std::string> CloseMemoryNames(std::string_view name, const MemoryList& memories) {
  struct Candidate {
    std::size_t shared;
    bool oneEdit;
    std::size_t order;
    const std::string* name;
  };
  std::vector<Candidate> candidates;
  const std::size_t enough = std::min(kSharedBeginning, name.size());
  for (std::size_t i = 0; i < memories.size(); ++i) {
    const std::string& stored = memories.entries()[i].name;
    if (SameMemoryName(stored, name)) continue;
    const std::size_t shared = SharedBeginning(stored, name);
    const bool oneEdit = OneEditAway(stored, name);
    if (enough == 0 || (shared < enough && !oneEdit)) continue;
    candidates.push_back({shared, oneEdit, i, &stored});
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.shared != b.shared) return a.shared > b.shared;
    return a.oneEdit && !b.oneEdit;
  });
  std::vector<std::string> names;
  for (std::size_t i = 0; i < candidates.size() && i < kMostSuggested; ++i) names.push_back(*candidates[i].name);
  return names;
}

}  // namespace ics307
