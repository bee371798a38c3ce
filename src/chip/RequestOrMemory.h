#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "chip/DialMapping.h"
#include "chip/Frequency.h"
#include "chip/MemoryList.h"

namespace ics307 {

// The user's memories as read from where they are kept, or an English
// message saying why they cannot be used.
using MemoryReading = std::variant<MemoryList, std::string>;

// A request given as a frequency or as a memory's name.
struct ResolvedRequest {
  Hz hz;                              // the request (a dial frequency under a mapping)
  bool fine = false;                  // the search: asked for, or the memory's
  std::optional<std::string> memory;  // the memory's name as stored, when one was named
};

// Reads `text` where a command or a window takes a frequency. A text that
// starts with a letter names a memory: its value, with fine tuning when the
// caller asks for it (`fine`) or the memory was stored with it. Any other
// text is a frequency as ParseDialArgument reads it for `fine` under the
// mapping (under the identity ParseRequestArgument), messages unchanged.
//
// Refused with an English message: a text that starts with a letter but
// breaks the name rule (the rule said), an unknown name (with up to three
// close names), memories that cannot be used (their message), and a
// memory whose value lies outside the range, which under a mapping is the
// dial range (the mapping's message, naming the dial and the CLK2 it would
// need).
std::variant<ResolvedRequest, std::string> ResolveRequestOrMemory(std::string_view text, bool fine,
                                                                  const MemoryReading& memories,
                                                                  const DialMapping& mapping = DialMapping());

// The message for a name no memory has: "no memory is named "ft7"; close
// names: ft8, ft4" (or "...; no name is close to it").
std::string UnknownMemoryMessage(std::string_view name, const MemoryList& memories);

}  // namespace ics307
