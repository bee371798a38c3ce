/*
 * Reads and writes the user's memories in the memories group of an IniDocument. ReadMemories runs
 * a Reader that checks size first, then entries 1 to size in order, and it gives up at the first
 * bad entry with one message for the whole group. Values are parsed from kHz text into whole Hz.
 * WriteMemories replaces the group from a MemoryList, writing the same keys the Reader expects, so
 * what it writes reads back unchanged.
 */
#include "settings/StoredMemories.h"

#include <cctype>
#include <cstdint>
#include <optional>

#include "chip/MemoryName.h"
#include "chip/ReadoutText.h"
#include "text/QuotedText.h"

namespace ics307 {
namespace {

constexpr std::string_view kGroup = "memories";
constexpr std::string_view kSizeKey = "size";
constexpr int kMaxDecimals = 3;  // kHz to the Hz
// Far above any dial a mapping allows (30000 kHz of CLK2 over a multiplier
// of 1/1000, plus an offset), and far below the reach of an int64 of Hz.
constexpr std::int64_t kMaxStoredKHz = 1'000'000'000;

// An entry's keys are index/field, as 2/khz; ShownKey turns them into the file's 2\khz for
// messages.
std::string EntryKey(std::size_t index, std::string_view field) {
  return std::to_string(index) + "/" + std::string(field);
}

// How the file shows a key to a person: 1\name.
std::string ShownKey(std::string_view key) {
  std::string shown(key);
  for (char& c : shown) {
    if (c == '/') c = '\\';
  }
  return shown;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Plain digits within 0..limit; nothing otherwise.
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t limit) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // The limit is checked after each digit, so value never exceeds limit before the next multiply
    // by ten and cannot overflow. Leading zeros pass: "007" gives 7.
    if (value > limit) return std::nullopt;
  }
  return value;
}

// "7074", "7074.5", "7074.501": a positive whole number of Hz.
std::optional<Hz> StoredKHz(std::string_view text) {
  // Trace of "7074.5": the whole part is "7074" and the decimals are "5", and the loop below
  // appends 5, 0, 0, giving 7074500 Hz. "7074." and "7074.5000" fail here, and ".5" fails on its
  // empty whole part.
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (point != std::string_view::npos && (decimals.empty() || decimals.size() > kMaxDecimals)) {
    return std::nullopt;
  }
  const auto khz = WholeNumber(whole, kMaxStoredKHz);
  if (!khz) return std::nullopt;
  std::int64_t hz = *khz;
  // Three digits are always appended, with missing decimals padded as zeros, so the result is the
  // kHz value in Hz.
  for (std::size_t i = 0; i < kMaxDecimals; ++i) {
    const char c = i < decimals.size() ? decimals[i] : '0';
    if (!IsDigit(c)) return std::nullopt;
    hz = hz * 10 + (c - '0');
  }
  // Rejects "0" and "0.000", since a memory needs a positive value.
  if (hz <= 0) return std::nullopt;
  return Hz(hz);
}

// As QSettings reads a flag: empty, "0" and "false" in any case are off,
// every other text is on.
bool FlagOf(const IniValue& value) {
  std::string lower;
  for (char c : value.text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return !(lower.empty() || lower == "0" || lower == "false");
}

class Reader {
 public:
  Reader(const IniDocument& document, std::string_view path) : document_(document), path_(path) {}

  MemoryReading Read() {
    const IniValue* size = document_.Find(kGroup, kSizeKey);
    // No size key means no group was written, which reads as an empty list rather than a problem.
    if (size == nullptr) return MemoryList();
    const auto count = size->kind == IniValue::Kind::Text
                           ? WholeNumber(size->text, static_cast<std::int64_t>(MemoryList::kMaxCount))
                           : std::nullopt;
    if (!count) {
      return Problem(std::string(kSizeKey) + "=" + QuotedText(size->text) + " is no whole number from 0 to " +
                     std::to_string(MemoryList::kMaxCount));
    }
    MemoryList list;
    // Entries past size are ignored. Each entry is checked against those read before it, and the
    // first bad one makes the whole group unusable.
    for (std::size_t i = 1; i <= static_cast<std::size_t>(*count); ++i) {
      std::optional<std::string> problem;
      const std::optional<Memory> memory = Entry(i, list, problem);
      if (!memory) return Problem(*problem);
      list.Store(*memory);
    }
    return list;
  }

 private:
  std::string Problem(const std::string& why) const {
    return "the memories stored in " + std::string(path_) + " cannot be used: " + why +
           "; correct or remove the [memories] group";
  }

  // Sets problem and returns null when the key is absent or holds anything other than a single
  // text value.
  const IniValue* Text(const std::string& key, std::optional<std::string>& problem) const {
    const IniValue* value = document_.Find(kGroup, key);
    if (value == nullptr) {
      problem = ShownKey(key) + " is missing";
    } else if (value->kind != IniValue::Kind::Text) {
      problem = ShownKey(key) + "=" + QuotedText(value->text) + " is no single value";
      return nullptr;
    }
    return value;
  }

  std::optional<Memory> Entry(std::size_t index, const MemoryList& before,
                              std::optional<std::string>& problem) const {
    const std::string nameKey = EntryKey(index, "name");
    const std::string khzKey = EntryKey(index, "khz");
    // The checks run in this order, so a missing key is reported before a bad name, and a bad name
    // before a bad khz.
    const IniValue* name = Text(nameKey, problem);
    if (name == nullptr) return std::nullopt;
    const IniValue* khz = Text(khzKey, problem);
    if (khz == nullptr) return std::nullopt;
    if (!IsMemoryName(name->text)) {
      problem = ShownKey(nameKey) + "=" + BadMemoryNameMessage(name->text);
      return std::nullopt;
    }
    // Only earlier entries are in before, so of two clashing names the later one is reported.
    if (const Memory* same = before.Find(name->text)) {
      problem = ShownKey(nameKey) + "=" + name->text + " repeats the name " + same->name +
                " (ASCII case makes no difference)";
      return std::nullopt;
    }
    const std::optional<Hz> value = StoredKHz(khz->text);
    if (!value) {
      problem = ShownKey(khzKey) + "=" + QuotedText(khz->text) +
                " is no positive number of kHz with up to three decimals";
      return std::nullopt;
    }
    const IniValue* fine = document_.Find(kGroup, EntryKey(index, "fine"));
    const bool isFine = fine != nullptr && FlagOf(*fine);
    // A value that is no whole multiple of KHz::kHzPerKHz Hz, as 7074500 from "7074.5", is
    // accepted only with fine set.
    if (!isFine && value->count() % KHz::kHzPerKHz != 0) {
      problem = ShownKey(khzKey) + "=" + khz->text + " has decimals, which only fine tuning takes, but " +
                ShownKey(EntryKey(index, "fine")) + " is not true";
      return std::nullopt;
    }
    return Memory{name->text, *value, isFine};
  }

  const IniDocument& document_;
  std::string_view path_;
};

}  // namespace

std::string MemoryKHzText(Hz value) { return KHzText(value); }

MemoryReading ReadMemories(const IniDocument& document, std::string_view path) {
  return Reader(document, path).Read();
}

void WriteMemories(IniDocument& document, const MemoryList& memories) {
  // Removing the group first drops the keys of entries beyond the new count, which a shorter list
  // would otherwise leave behind.
  document.RemoveGroup(kGroup);
  if (memories.empty()) return;
  std::size_t index = 0;
  for (const Memory& memory : memories.entries()) {
    ++index;
    document.Set(kGroup, EntryKey(index, "name"), memory.name);
    document.Set(kGroup, EntryKey(index, "khz"), MemoryKHzText(memory.value));
    if (memory.fine) document.Set(kGroup, EntryKey(index, "fine"), "true");
  }
  // size is written last, and only for a non-empty list, so an empty list leaves no group at all.
  document.Set(kGroup, kSizeKey, std::to_string(memories.size()));
}

}  // namespace ics307
