/*
 * Reads and updates the settings file through the platform layer. Load and Update both start with
 * FinalTarget, which follows links to the path really read, then hand ReadRegularFile's result to
 * LoadFrom, which turns it into an IniDocument or a SettingsProblem. Update also makes the folder
 * when asked, takes the lock beside the target, reads the file again, applies the edit and
 * replaces the file whole; its LockAttempt lives until Update returns, so the lock covers both the
 * second read and the write.
 */
#include "settings/SettingsStore.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "settings/SettingsPlatform.h"

namespace ics307 {
namespace {

namespace fs = std::filesystem;
namespace platform = settings_platform;

// A settings file holds a few hundred bytes; one far larger is something else.
constexpr std::size_t kLargestFile = 1 << 20;
// As the system gives up on a path: links that lead on this often loop.
constexpr int kMostLinks = 40;

#ifdef _WIN32
constexpr const char* kLineEnd = "\r\n";  // as QSettings writes INI files on Windows
#else
constexpr const char* kLineEnd = "\n";
#endif

SettingsProblem::Reason ReasonOf(platform::Kind kind) {
  switch (kind) {
    case platform::Kind::Directory: return SettingsProblem::Reason::Directory;
    case platform::Kind::Device: return SettingsProblem::Reason::Device;
    case platform::Kind::Fifo: return SettingsProblem::Reason::Fifo;
    case platform::Kind::Socket: return SettingsProblem::Reason::Socket;
    // A link here was found by ReadRegularFile after FinalTarget saw none at that path, and is
    // reported as a loop of links.
    case platform::Kind::Link: return SettingsProblem::Reason::LinkLoop;  // appeared meanwhile
    default: return SettingsProblem::Reason::OtherKind;
  }
}

SettingsProblem::Reason ReasonOf(IniProblem::Kind kind) {
  switch (kind) {
    case IniProblem::Kind::Utf16: return SettingsProblem::Reason::Utf16;
    case IniProblem::Kind::NulBytes: return SettingsProblem::Reason::NulBytes;
    case IniProblem::Kind::NotUtf8: return SettingsProblem::Reason::NotUtf8;
    case IniProblem::Kind::ControlCharacter: return SettingsProblem::Reason::ControlCharacter;
    case IniProblem::Kind::NotAnIniLine: return SettingsProblem::Reason::NotIni;
    case IniProblem::Kind::OpenQuote: return SettingsProblem::Reason::OpenQuote;
  }
  // Reached only for a kind outside the listed cases, which is then treated as a line that is no
  // INI line.
  return SettingsProblem::Reason::NotIni;
}

// Why the lock was not taken; nothing when it was.
std::optional<SettingsFailure::Cause> NotLocked(platform::LockAttempt::Outcome outcome) {
  using Outcome = platform::LockAttempt::Outcome;
  using Cause = SettingsFailure::Cause;
  switch (outcome) {
    case Outcome::Taken: return std::nullopt;
    case Outcome::Held: return Cause::LockHeld;
    case Outcome::Link: return Cause::LockIsLink;
    case Outcome::NotAFile: return Cause::LockNotAFile;
    case Outcome::Foreign: return Cause::LockForeign;
    case Outcome::Failed: break;
  }
  // Failed, and any outcome not listed, becomes LockFailed.
  return Cause::LockFailed;
}

}  // namespace

struct SettingsStore::Target {
  fs::path path;
};

SettingsStore::SettingsStore(std::string path, bool createFolder)
    : path_(std::move(path)), createFolder_(createFolder) {}

// Hops 0 to 40 give 41 looks, so up to kMostLinks links are followed and a path still a link on
// the last look is LinkLoop; problem.target is updated on each hop, so a failure names the last
// path looked at.
std::variant<SettingsStore::Target, SettingsProblem> SettingsStore::FinalTarget() const {
  SettingsProblem problem;
  problem.path = path_;
  fs::path current = platform::PathOf(path_);
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    problem.target = platform::TextOf(current);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(current, ec);
    if (status.type() != fs::file_type::symlink) {
      // A folder on the way that is a file: no settings yet, as for a missing one.
      const bool missing = status.type() == fs::file_type::not_found ||
                           ec == std::errc::not_a_directory;
      // Only a real error stops here, with the system's words and the reason left as SystemError;
      // a missing file is still a target, its settings simply not written yet.
      if (ec && !missing) {
        problem.detail = ec.message();
        return problem;
      }
      return Target{current};
    }
    const fs::path next = fs::read_symlink(current, ec);
    if (ec) {
      problem.detail = ec.message();
      return problem;
    }
    // A relative link is resolved against the link's own folder: /home/u/.config/x.ini pointing at
    // ../dots/x.ini leads to /home/u/.config/../dots/x.ini.
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  problem.reason = SettingsProblem::Reason::LinkLoop;
  return problem;
}

std::variant<IniDocument, SettingsProblem> SettingsStore::LoadFrom(
    const Target& target, const platform::ReadResult& read) const {
  SettingsProblem problem;
  problem.path = path_;
  problem.target = platform::TextOf(target.path);
  // Checks run in this order: a read failure, a missing file (the document parsed from no bytes),
  // a non-regular kind, a file over the size limit, and only then the INI text itself, whose
  // problem keeps its line number.
  if (!read.failure.empty()) {
    problem.detail = read.failure;
    return problem;
  }
  if (read.kind == platform::Kind::Missing) return std::get<IniDocument>(IniDocument::Read({}));
  if (read.kind != platform::Kind::Regular) {
    problem.reason = ReasonOf(read.kind);
    return problem;
  }
  if (read.tooLarge) {
    problem.reason = SettingsProblem::Reason::TooLarge;
    return problem;
  }
  auto document = IniDocument::Read(read.bytes);
  if (const auto* ini = std::get_if<IniProblem>(&document)) {
    problem.reason = ReasonOf(ini->kind);
    problem.line = ini->line;
    return problem;
  }
  return std::get<IniDocument>(std::move(document));
}

// Reads without the lock; only Update reads under it.
std::variant<IniDocument, SettingsProblem> SettingsStore::Load() const {
  auto target = FinalTarget();
  if (auto* problem = std::get_if<SettingsProblem>(&target)) return std::move(*problem);
  const Target& found = std::get<Target>(target);
  return LoadFrom(found, platform::ReadRegularFile(found.path, kLargestFile));
}

std::variant<IniDocument, SettingsFailure> SettingsStore::Update(
    const std::function<void(IniDocument&)>& edit, std::chrono::milliseconds wait) const {
  SettingsFailure failure;
  failure.path = path_;
  // fail and unusable fill the one failure value and return a copy of it, so each return path
  // states only its cause.
  const auto fail = [&failure](SettingsFailure::Cause cause, std::string detail = {}) {
    failure.cause = cause;
    failure.detail = std::move(detail);
    return failure;
  };
  const auto unusable = [&failure](SettingsProblem problem) {
    failure.cause = SettingsFailure::Cause::Unusable;
    failure.problem = std::move(problem);
    return failure;
  };
  auto found = FinalTarget();
  if (auto* p = std::get_if<SettingsProblem>(&found)) return unusable(std::move(*p));
  const Target& target = std::get<Target>(found);
  // Folder errors stop the update before any lock file is made, since the lock file lives in that
  // folder.
  if (createFolder_) {
    std::error_code ec;
    fs::create_directories(target.path.parent_path(), ec);
    if (ec) return fail(SettingsFailure::Cause::NoFolder, ec.message());
  }
  const platform::LockAttempt locked = platform::LockFor(target.path, wait);
  // Any outcome but Taken returns with the lock path, its owner as reported and the wait used, for
  // the message.
  if (const auto cause = NotLocked(locked.outcome)) {
    failure.lockPath = locked.lockPath;
    failure.lockOwner = locked.owner;
    failure.waited = wait;
    return fail(*cause, locked.failure);
  }
  // Read again under the lock: what another program stored since counts.
  const platform::ReadResult read = platform::ReadRegularFile(target.path, kLargestFile);
  auto now = LoadFrom(target, read);
  if (auto* p = std::get_if<SettingsProblem>(&now)) return unusable(std::move(*p));
  // A file its owner froze (chmod a-w) stays as it is, also for root, who
  // could write it all the same.
  if (read.writeProtected) return fail(SettingsFailure::Cause::WriteProtected);
  IniDocument& document = std::get<IniDocument>(now);
  // The edit works on the freshly read document, and its text is written with the platform's line
  // ends; when the replace fails the old file stays and the edited document is dropped.
  edit(document);
  if (const auto why = platform::ReplaceWhole(target.path, document.Text(kLineEnd))) {
    return fail(SettingsFailure::Cause::NotWritten, *why);
  }
  // Returns the document exactly as it was written.
  return std::move(document);
}

}  // namespace ics307
