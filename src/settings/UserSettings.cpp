/*
 * Keeps the user's settings as an IniDocument read through a SettingsStore, answers every getter
 * from that in-memory copy, and routes every store through Change. Change queues an Edit, a
 * closure holding copies of the values it writes, and WritePending replays all queued edits on a
 * fresh copy of the file under the store's lock, so keys written by other programs survive. When
 * the lock is held and waiting is off, the edits stay queued and are also applied to document_ so
 * that reads see them; Refresh replays them on each reload. Once problem_ is set, every further
 * change is refused.
 */
#include "settings/UserSettings.h"

#include <cctype>
#include <memory>
#include <variant>

#include "chip/ReadoutText.h"
#include "settings/SettingsPlatform.h"
#include "settings/StoredMemories.h"
#include "text/DecimalText.h"

namespace ics307 {
namespace {

constexpr std::string_view kReferenceGroup = "reference";
constexpr std::string_view kWindowGroup = "window";
constexpr std::string_view kProgrammedGroup = "programmed";
constexpr std::string_view kKHzKey = "khz";
constexpr std::string_view kFineKey = "fine";
constexpr std::string_view kPortKey = "port";
constexpr std::string_view kEmulatedKey = "emulated";
constexpr std::string_view kRemoteKey = "remote";
constexpr std::string_view kMappingGroup = "mapping";
constexpr std::string_view kOffsetKey = "offset_khz";
constexpr std::string_view kMultiplierKey = "multiplier";

std::string PresetKey(int button) { return "preset" + std::to_string(button); }

std::string BoolText(bool value) { return value ? "true" : "false"; }

// As QSettings reads a flag: empty, "0" and "false" in any case are off,
// every other text is on.
bool ReadFlag(const IniValue* value) {
  // An absent key reads as off, the same as one stored empty.
  if (value == nullptr) return false;
  std::string lower;
  for (char c : value->text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return !(lower.empty() || lower == "0" || lower == "false");
}

std::optional<std::string> TextOf(const IniValue* value) {
  if (value == nullptr) return std::nullopt;
  return value->text;
}

}  // namespace

// QSettings made the folder of the user's own file as needed; a file named
// by the caller goes into a folder that is there.
UserSettings::UserSettings() : UserSettings(settings_platform::UserSettingsPath(), true) {}

UserSettings::UserSettings(const std::string& filePath) : UserSettings(filePath, false) {}

// When loading fails, document_ stays empty, so every getter reads as if nothing were stored.
UserSettings::UserSettings(const std::string& filePath, bool createFolder)
    : store_(filePath, createFolder) {
  auto loaded = store_.Load();
  if (auto* problem = std::get_if<SettingsProblem>(&loaded)) {
    problem_ = std::move(*problem);
  } else {
    document_ = std::get<IniDocument>(std::move(loaded));
  }
}

std::string UserSettings::filePath() const { return store_.path(); }

void UserSettings::Refresh() {
  // A file once found unusable is not reloaded, so problem_ never clears within this object.
  if (problem_) return;
  auto loaded = store_.Load();
  if (auto* problem = std::get_if<SettingsProblem>(&loaded)) {
    problem_ = std::move(*problem);
    // The kept edits are dropped so that WritePending never writes them into a file found
    // unusable.
    pending_.clear();
    return;
  }
  document_ = std::get<IniDocument>(std::move(loaded));
  // Kept edits are replayed oldest first on the reloaded document, so their values still read as
  // changed before they reach the file.
  for (const Edit& edit : pending_) edit(document_);
}

const IniValue* UserSettings::Find(std::string_view group, std::string_view key) const {
  return document_.Find(group, key);
}

std::optional<std::string> UserSettings::referenceText() const {
  return TextOf(Find(kReferenceGroup, kKHzKey));
}

std::optional<SettingsFailure> UserSettings::StoreReference(double referenceKHz) {
  // The shortest text that reads back as the same double: the next run
  // searches with exactly this reference.
  const std::string text = ShortestDecimalText(referenceKHz);
  // The text is computed before the closure, so a kept edit writes the same text however late it
  // runs.
  return Change([text](IniDocument& d) { d.Set(kReferenceGroup, kKHzKey, text); });
}

std::optional<SettingsFailure> UserSettings::ForgetReference() {
  return Change([](IniDocument& d) { d.Remove(kReferenceGroup, kKHzKey); });
}

bool UserSettings::fine() const { return ReadFlag(Find(kWindowGroup, kFineKey)); }

std::optional<SettingsFailure> UserSettings::StoreFine(bool fine) {
  return Change([fine](IniDocument& d) { d.Set(kWindowGroup, kFineKey, BoolText(fine)); });
}

std::optional<std::string> UserSettings::presetText(int button) const {
  return TextOf(Find(kWindowGroup, PresetKey(button)));
}

std::optional<SettingsFailure> UserSettings::StorePreset(int button, const std::string& text) {
  return Change([key = PresetKey(button), text](IniDocument& d) { d.Set(kWindowGroup, key, text); });
}

std::optional<std::string> UserSettings::portText() const {
  return TextOf(Find(kWindowGroup, kPortKey));
}

bool UserSettings::emulated() const { return ReadFlag(Find(kWindowGroup, kEmulatedKey)); }

std::optional<SettingsFailure> UserSettings::StorePort(const std::string& device) {
  return Change([device](IniDocument& d) {
    d.Set(kWindowGroup, kPortKey, device);
    // Setting a device clears emulated, and StoreEmulated clears the port, so these two calls
    // never leave both choices stored.
    d.Remove(kWindowGroup, kEmulatedKey);
  });
}

std::optional<SettingsFailure> UserSettings::StoreEmulated() {
  return Change([](IniDocument& d) {
    d.Set(kWindowGroup, kEmulatedKey, BoolText(true));
    d.Remove(kWindowGroup, kPortKey);
  });
}

bool UserSettings::remote() const { return ReadFlag(Find(kWindowGroup, kRemoteKey)); }

std::optional<SettingsFailure> UserSettings::StoreRemote(bool on) {
  return Change([on](IniDocument& d) { d.Set(kWindowGroup, kRemoteKey, BoolText(on)); });
}

std::optional<std::string> UserSettings::programmedText() const {
  return TextOf(Find(kProgrammedGroup, kKHzKey));
}

bool UserSettings::programmedFine() const { return ReadFlag(Find(kProgrammedGroup, kFineKey)); }

std::optional<SettingsFailure> UserSettings::RecordProgrammed(Hz request, bool fine) {
  // Both keys are written by one edit, so the fine flag always belongs to the recorded frequency.
  return Change([khzText = KHzText(request), fine](IniDocument& d) {
    d.Set(kProgrammedGroup, kKHzKey, khzText);
    d.Set(kProgrammedGroup, kFineKey, BoolText(fine));
  });
}

MemoryReading UserSettings::memories() const {
  // An unusable file reports its own problem rather than an empty list.
  if (problem_) return problem_->Message();
  return ReadMemories(document_, store_.path());
}

UserSettings::MemoryChange UserSettings::StoreMemory(const Memory& given) {
  Memory memory = given;
  // A value that is no whole kHz, as 7074500 Hz, is forced to fine so that ReadMemories accepts it
  // back.
  if (memory.value.count() % KHz::kHzPerKHz != 0) memory.fine = true;
  return ChangeMemories([memory](MemoryList& list) {
    MemoryChange change;
    const MemoryList::StoreOutcome outcome = list.Store(memory);
    change.previous = outcome.previous;
    // The list's outcome maps one to one onto the change kinds; Full leaves the list untouched, so
    // ChangeMemories writes nothing.
    switch (outcome.kind) {
      case MemoryList::StoreOutcome::Kind::Added: change.kind = MemoryChange::Kind::Added; break;
      case MemoryList::StoreOutcome::Kind::Replaced: change.kind = MemoryChange::Kind::Replaced; break;
      case MemoryList::StoreOutcome::Kind::Full: change.kind = MemoryChange::Kind::Full; break;
    }
    return change;
  });
}

UserSettings::MemoryChange UserSettings::DeleteMemory(std::string_view name) {
  return ChangeMemories([name = std::string(name)](MemoryList& list) {
    MemoryChange change;
    change.previous = list.Delete(name);
    // Delete returns the removed memory, so its presence tells Deleted from NotFound.
    change.kind = change.previous ? MemoryChange::Kind::Deleted : MemoryChange::Kind::NotFound;
    return change;
  });
}

// The memories as the file holds them when the change is written: another
// program may have stored one meanwhile, and it stays. The change is tried
// on what this object read first, so that one that changes nothing (a full
// list, an unknown name, unusable memories) writes nothing.
UserSettings::MemoryChange UserSettings::ChangeMemories(MemoryEdit edit) {
  // Only these kinds alter the list; any other outcome means the document must not be rewritten.
  const auto applied = [](const MemoryChange& c) {
    using Kind = MemoryChange::Kind;
    return c.kind == Kind::Added || c.kind == Kind::Replaced || c.kind == Kind::Deleted;
  };
  // Each run of the edit on a document leaves its outcome here; the last
  // run is the one written (or kept, while the lock is held).
  auto outcome = std::make_shared<MemoryChange>();
  const std::string path = store_.path();
  // run captures outcome by shared pointer, so each copy of it, whether made by Change or kept in
  // pending_, reports into the same MemoryChange.
  const auto run = [edit, outcome, path, applied](IniDocument& d) {
    MemoryReading reading = ReadMemories(d, path);
    if (auto* problem = std::get_if<std::string>(&reading)) {
      *outcome = MemoryChange{MemoryChange::Kind::Unreadable, std::nullopt, *problem, std::nullopt};
      return;
    }
    MemoryList& list = std::get<MemoryList>(reading);
    *outcome = edit(list);
    if (applied(*outcome)) WriteMemories(d, list);
  };
  // With an unusable file nothing is tried, and NotWritten carries the Unusable failure.
  if (problem_) return MemoryChange{MemoryChange::Kind::NotWritten, std::nullopt, {}, UnusableFailure()};
  IniDocument trial = document_;
  run(trial);
  if (!applied(*outcome)) return *outcome;
  // On success, the run under the lock has overwritten outcome, so the returned kind reflects the
  // file as written. It may differ from the trial's, as Replaced instead of Added when another
  // program stored that name meanwhile.
  if (auto failure = Change(run)) {
    return MemoryChange{MemoryChange::Kind::NotWritten, std::nullopt, {}, std::move(failure)};
  }
  return *outcome;
}

std::optional<std::string> UserSettings::mappingOffsetText() const {
  return TextOf(Find(kMappingGroup, kOffsetKey));
}

std::optional<std::string> UserSettings::mappingMultiplierText() const {
  return TextOf(Find(kMappingGroup, kMultiplierKey));
}

std::optional<SettingsFailure> UserSettings::StoreMapping(std::optional<Offset> offset,
                                                          std::optional<Multiplier> multiplier) {
  // The texts the parts read back from: kHz with the decimals needed, P/Q.
  std::optional<std::string> offsetText;
  // An absent part writes nothing, so the stored one stays.
  if (offset) offsetText = offset->Text();
  std::optional<std::string> multiplierText;
  if (multiplier) multiplierText = multiplier->Text();
  return Change([offsetText, multiplierText](IniDocument& d) {
    if (offsetText) d.Set(kMappingGroup, kOffsetKey, *offsetText);
    if (multiplierText) d.Set(kMappingGroup, kMultiplierKey, *multiplierText);
  });
}

std::optional<SettingsFailure> UserSettings::ForgetMapping() {
  return Change([](IniDocument& d) {
    d.Remove(kMappingGroup, kOffsetKey);
    d.Remove(kMappingGroup, kMultiplierKey);
  });
}

SettingsFailure UserSettings::UnusableFailure() const {
  SettingsFailure failure;
  failure.cause = SettingsFailure::Cause::Unusable;
  failure.path = store_.path();
  failure.problem = problem_;
  return failure;
}

std::optional<SettingsFailure> UserSettings::Change(Edit edit) {
  if (problem_) return UnusableFailure();
  // Queued before writing, so WritePending applies it after any edits already kept.
  pending_.push_back(edit);
  const std::optional<SettingsFailure> failure = WritePending();
  // No failure with edits still queued means the lock was held and not waited for, so the edit is
  // applied to document_ now for the getters to see. After a successful write, document_ is
  // already the written file.
  if (!failure && pending()) edit(document_);  // kept for later: reads as made
  return failure;
}

std::optional<SettingsFailure> UserSettings::WritePending() {
  if (pending_.empty()) return std::nullopt;
  // A settings file as a few seconds of another program's writes may hold it.
  constexpr std::chrono::seconds kLockWait{5};
  // Zero means a single try: a held lock then keeps the edits instead of blocking the window's
  // thread.
  const auto wait = waitForLock_ ? std::chrono::milliseconds(kLockWait) : std::chrono::milliseconds(0);
  auto written = store_.Update(
      [this](IniDocument& d) {
        // Every queued edit is replayed, oldest first, on the file as read under the lock.
        for (const Edit& edit : pending_) edit(d);
      },
      wait);
  if (auto* document = std::get_if<IniDocument>(&written)) {
    // The written document replaces the local one, bringing in other programs' changes as well.
    document_ = std::move(*document);
    pending_.clear();
    return std::nullopt;
  }
  SettingsFailure& failure = std::get<SettingsFailure>(written);
  // A held lock while not waiting is no failure: the edits stay queued for the next Change or
  // WritePending.
  if (failure.lockHeld() && !waitForLock_) return std::nullopt;
  // Any other failure drops every queued edit, and an Unusable one also sets problem_ so that
  // later changes are refused.
  pending_.clear();
  if (failure.cause == SettingsFailure::Cause::Unusable) problem_ = failure.problem;
  return std::move(failure);
}

}  // namespace ics307
