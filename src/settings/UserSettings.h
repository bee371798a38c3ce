#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chip/Frequency.h"
#include "chip/Memory.h"
#include "chip/RequestOrMemory.h"
#include "chip/Multiplier.h"
#include "chip/Offset.h"
#include "settings/IniDocument.h"
#include "settings/SettingsFailure.h"
#include "settings/SettingsProblem.h"
#include "settings/SettingsStore.h"

namespace ics307 {

// The user's settings file, shared by ics307 and ics307-window: the INI file
// ics307/ics307.ini in the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config, on Linux; %APPDATA% on Windows), in the layout QSettings gave it.
// It holds the calibrated reference, the window's fine tuning, its two
// presets, its serial port and whether its remote control is on, the last
// frequency this tool programmed, the dial mapping and the user's memories.
//
// The file is read when this object is made, and again by Refresh. A file
// that cannot be used (no regular file at the path, or bytes that are no
// INI text) is reported by problem(): every value then reads as never
// stored, and nothing is ever written to it. Every Store re-reads the file under a lock
// just before it writes, so what another program stored meanwhile stays,
// and says why when it could not write (SettingsFailure). A file whose owner
// may not write it is read, and never written.
//
// A change waits a few seconds at most for another program that holds the
// lock. Told not to wait (the window's thread), a change that finds the lock
// held is kept instead, reads as made at once, and is written, after any
// kept before it, by the next change or WritePending.
class UserSettings {
 public:
  UserSettings();                                     // the user's own file
  explicit UserSettings(const std::string& filePath);  // another one (tests)

  std::string filePath() const;

  // Whether a change waits for another program that holds the lock; it does
  // unless told otherwise.
  void setWaitForLock(bool wait) { waitForLock_ = wait; }
  // Changes kept because the lock was held, not written yet.
  bool pending() const { return !pending_.empty(); }
  // Writes the kept changes; nothing when that worked or they are still
  // kept. Kept changes that fail otherwise are dropped, and said so.
  std::optional<SettingsFailure> WritePending();

  // Why the file cannot be used; nothing when it can (or does not exist yet).
  const std::optional<SettingsProblem>& problem() const { return problem_; }

  // Reads the file again, for what another program changed since (the
  // command line storing a memory): every value then reads as the file
  // holds it now, with the kept changes made on top. Takes no lock, so it
  // never waits: a writer replaces the file whole. A file that cannot be
  // used now is problem() from then on, as when a change finds it so: the
  // kept changes are dropped and nothing is written. A file that could not
  // be used before is not read again.
  void Refresh();

  // The stored reference as written in the file, unchecked; empty when none.
  std::optional<std::string> referenceText() const;
  std::optional<SettingsFailure> StoreReference(double referenceKHz);
  std::optional<SettingsFailure> ForgetReference();

  // The window's fine tuning; off when never stored.
  bool fine() const;
  std::optional<SettingsFailure> StoreFine(bool fine);

  // The window's preset texts, f1 = 1 and f2 = 2, UTF-8; empty when never stored.
  std::optional<std::string> presetText(int button) const;
  std::optional<SettingsFailure> StorePreset(int button, const std::string& text);

  // The window's serial port as chosen in its menu: a device ("/dev/ttyUSB0",
  // "COM3") or the built-in emulated chip. Never chosen: no device, not
  // emulated, and the window opens "COM1:". Choosing one forgets the other.
  std::optional<std::string> portText() const;
  bool emulated() const;
  std::optional<SettingsFailure> StorePort(const std::string& device);
  std::optional<SettingsFailure> StoreEmulated();

  // The window's remote control (a rigctld server on 127.0.0.1:4532); off
  // when never stored.
  bool remote() const;
  std::optional<SettingsFailure> StoreRemote(bool on);

  // The last frequency this tool programmed on this machine: the request
  // written in kHz with the decimals it needs ("7074", "7074.5"), read back
  // unchecked, and whether fine tuning was on; empty when none was recorded.
  std::optional<std::string> programmedText() const;
  bool programmedFine() const;
  std::optional<SettingsFailure> RecordProgrammed(Hz request, bool fine);

  // The memories in the order stored (StoredMemories.h), or an English
  // message naming the file and what is wrong with them; the file's
  // problem() when it cannot be used at all.
  MemoryReading memories() const;

  // What a change of the memories did.
  struct MemoryChange {
    enum class Kind {
      Added,       // a new name, at the end
      Replaced,    // an existing name's value, in its place and under its first spelling
      Deleted,     // the named memory is gone
      Full,        // a new name while 200 are stored: nothing changed
      NotFound,    // no memory has the name to delete: nothing changed
      Unreadable,  // the stored memories cannot be used: nothing changed, `problem` says why
      NotWritten,  // the settings file was not changed: `failure` says why
    };
    Kind kind = Kind::NotWritten;
    std::optional<Memory> previous;  // Replaced, Deleted: the memory as it was
    std::string problem;             // Unreadable
    std::optional<SettingsFailure> failure;  // NotWritten
  };

  // Stores a memory under a valid name (IsMemoryName) and a value within
  // its range, both checked by the caller; a value with a fraction of a kHz
  // is stored with fine tuning, the one search that takes it. Written with
  // the same safety as every other change, and kept as pending when told
  // not to wait for a held lock.
  MemoryChange StoreMemory(const Memory& memory);
  // Removes the memory of that name (any ASCII case).
  MemoryChange DeleteMemory(std::string_view name);
  // The dial mapping, CLK2 = multiplier x (dial + offset): its offset in kHz
  // ("9000", "-12.5") and its multiplier as P/Q ("4/1", "-1/1"), each read
  // back unchecked; empty when not stored (a file without them reads as the
  // identity). StoreMapping writes the parts given and keeps the other;
  // ForgetMapping removes both.
  std::optional<std::string> mappingOffsetText() const;
  std::optional<std::string> mappingMultiplierText() const;
  std::optional<SettingsFailure> StoreMapping(std::optional<Offset> offset,
                                              std::optional<Multiplier> multiplier);
  std::optional<SettingsFailure> ForgetMapping();

 private:
  UserSettings(const std::string& filePath, bool createFolder);
  const IniValue* Find(std::string_view group, std::string_view key) const;
  using Edit = std::function<void(IniDocument&)>;
  std::optional<SettingsFailure> Change(Edit edit);
  using MemoryEdit = std::function<MemoryChange(MemoryList&)>;
  MemoryChange ChangeMemories(MemoryEdit edit);
  SettingsFailure UnusableFailure() const;

  SettingsStore store_;
  IniDocument document_;  // as read or last written, with the kept changes made
  std::optional<SettingsProblem> problem_;
  bool waitForLock_ = true;
  std::vector<Edit> pending_;  // oldest first; each copies what it stores

};

}  // namespace ics307
