#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "chip/Memory.h"

namespace ics307 {

// The user's memories in the order they were stored, at most kMaxCount,
// each name once without regard to ASCII case. Only valid names go in: the
// callers check a name (IsMemoryName) before they store it.
class MemoryList {
 public:
  static constexpr std::size_t kMaxCount = 200;

  struct StoreOutcome {
    enum class Kind {
      Added,     // a new name, at the end
      Replaced,  // an existing name's value, in its place and under its first spelling
      Full,      // a new name while kMaxCount are stored: nothing changed
    };
    Kind kind = Kind::Added;
    std::optional<Memory> previous;  // Replaced: the memory as it was
  };

  const std::vector<Memory>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // The memory of that name, any ASCII case; nullptr when there is none.
  const Memory* Find(std::string_view name) const;

  StoreOutcome Store(const Memory& memory);

  // The memory removed, or nothing when no memory has that name.
  std::optional<Memory> Delete(std::string_view name);

  friend bool operator==(const MemoryList&, const MemoryList&) = default;

 private:
  std::vector<Memory> entries_;
};

// Up to three names of `memories` close to the unknown `name`, the closest
// first: those that share its first letters (two, or the one a one-letter
// name has) and those one edit away (a letter added, dropped, changed or two
// neighbours swapped), ASCII case ignored. A longer shared beginning comes
// first, then one edit before more, then the order stored.
std::vector<std::string> CloseMemoryNames(std::string_view name, const MemoryList& memories);

}  // namespace ics307
