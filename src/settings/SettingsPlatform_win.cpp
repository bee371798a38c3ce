/*
 * Windows side of the settings store: it tells what kind of thing a path names without following
 * links, reads a regular file up to a size limit, takes an exclusive byte lock on a hidden file
 * beside the settings file, and replaces the file whole by writing a uniquely named new file,
 * flushing it and moving it over the old one. Paths cross this boundary as UTF-8 text and become
 * wide strings through Wide and Utf8. Handle closes each Win32 handle it owns, and LockFile keeps
 * the lock's handle so the lock lasts until LockFile is destroyed.
 */
#include "settings/SettingsPlatform.h"

#include <windows.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <thread>

namespace ics307::settings_platform {
namespace {

// A writer's new file lives for milliseconds under the lock; one this old
// was left by a writer that died before it could remove it.
constexpr std::chrono::minutes kLeftoverAge{5};
// Taken names tried before giving up.
constexpr int kMostNames = 1000;

// Two passes: with a null buffer and size 0 the call returns the wide length, then converts into a
// string of exactly that size; the input length is passed explicitly, so the result carries no
// terminating NUL.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

// The same measure-then-convert pair as Wide, from UTF-16 back to UTF-8.
std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
  return utf8;
}

// Asks the system for the error's text in a buffer it allocates, frees that buffer, and trims
// trailing line ends and full stops so the text can sit inside a longer sentence; with no text
// found it falls back to "Windows error" and the number.
std::string SystemText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.')) text.pop_back();
  return text.empty() ? "Windows error " + std::to_string(error) : Utf8(text);
}

std::string LastError() { return SystemText(::GetLastError()); }

// Owns one Win32 handle and closes it on destruction; copying is deleted so a handle is closed
// once, and move assignment closes the handle already held before taking the other's.
class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() {
    if (ok()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      if (ok()) ::CloseHandle(h_);
      h_ = other.release();
    }
    return *this;
  }
  // Both INVALID_HANDLE_VALUE and null count as no handle, so a Handle built from either kind of
  // failed result is never closed.
  bool ok() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }
  // Gives up ownership without closing, for handing the handle to LockFile or closing it by hand
  // before a move.
  HANDLE release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }

 private:
  HANDLE h_;
};

// CON, PRN, AUX, NUL, COM1..9 and LPT1..9 name devices in every folder,
// with any extension; a path in the device namespace (\\.\, \\?\GLOBALROOT)
// names one too. They are told by their name, never opened.
bool NamesADevice(const std::filesystem::path& path) {
  const std::wstring text = path.wstring();
  if (text.rfind(L"\\\\.\\", 0) == 0 || text.rfind(L"//./", 0) == 0) return true;
  // Only the file name's part before its first dot counts, with trailing spaces dropped and
  // letters upper-cased: "nul.txt" gives NUL and "Com3 .ini" gives COM3, both devices, while
  // "COM10" has five letters and is not one.
  std::wstring stem = path.filename().wstring();
  stem = stem.substr(0, stem.find(L'.'));
  while (!stem.empty() && (stem.back() == L' ')) stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  static const std::array<const wchar_t*, 4> kPlain = {L"CON", L"PRN", L"AUX", L"NUL"};
  for (const wchar_t* name : kPlain) {
    if (stem == name) return true;
  }
  return stem.size() == 4 && (stem.rfind(L"COM", 0) == 0 || stem.rfind(L"LPT", 0) == 0) &&
         stem[3] >= L'1' && stem[3] <= L'9';
}

// Holds an exclusive lock on the lock file's first byte; the destructor body unlocks that byte and
// only afterwards does the member Handle close the file, so the lock ends before the handle does.
class LockFile : public FileLock {
 public:
  explicit LockFile(HANDLE h) : h_(h) {}
  ~LockFile() override {
    OVERLAPPED at{};
    ::UnlockFileEx(h_.get(), 0, 1, 0, &at);
  }

 private:
  Handle h_;
};

// A security descriptor that lets the file's owner alone open it, as a
// 0600 file on Linux; released with LocalFree.
class OwnerOnly {
 public:
  // When the SDDL string cannot be converted the descriptor stays null and get() returns null, so
  // the file is created with default security instead of failing.
  OwnerOnly() {
    ::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)", SDDL_REVISION_1, &descriptor_,
                                                           nullptr);
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = descriptor_;
    attributes_.bInheritHandle = FALSE;
  }
  ~OwnerOnly() {
    if (descriptor_ != nullptr) ::LocalFree(descriptor_);
  }
  OwnerOnly(const OwnerOnly&) = delete;
  OwnerOnly& operator=(const OwnerOnly&) = delete;
  SECURITY_ATTRIBUTES* get() { return descriptor_ != nullptr ? &attributes_ : nullptr; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

// Removes the new files a writer that died left beside `path`: only files
// named as ReplaceWhole names them, older than a few minutes. Anything else
// stays.
void RemoveLeftovers(const std::filesystem::path& path) {
  // Matches names such as ics307.ini.new-1234-7, the shape ReplaceWhole gives its new files.
  const std::wstring prefix = path.filename().wstring() + L".new-";
  std::filesystem::path pattern = path;
  pattern += L".new-*";
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  // No match, or a failed search, leaves nothing to remove.
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME nowTime{};
  ::GetSystemTimeAsFileTime(&nowTime);
  const auto ticks = [](const FILETIME& t) {  // 100 ns
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  // Five minutes is 300 s, which is 3,000,000,000 of FILETIME's 100 ns ticks subtracted from now;
  // a file last written before that moment is deleted.
  const unsigned long long oldest =
      ticks(nowTime) - static_cast<unsigned long long>(std::chrono::seconds(kLeftoverAge).count()) * 10000000ULL;
  do {
    // The pattern also matches short 8.3 names; the long name counts.
    if (std::wstring(found.cFileName).rfind(prefix, 0) != 0) continue;
    // A folder or link that carries such a name is never deleted.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    // A file written within the last five minutes is kept, as its writer may still be at work.
    if (ticks(found.ftLastWriteTime) >= oldest) continue;
    ::DeleteFileW((path.parent_path() / found.cFileName).c_str());
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

}  // namespace

// Builds the per-user path under the roaming application-data folder; the shell's folder string is
// freed whether or not the call succeeded, and CoTaskMemFree accepts null.
std::string UserSettingsPath() {
  PWSTR folder = nullptr;
  std::wstring path;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder))) path = folder;
  ::CoTaskMemFree(folder);
  return Utf8(path) + "\\ics307\\ics307.ini";
}

// PathOf and TextOf convert between UTF-8 strings and wide filesystem paths, so non-ASCII folder
// names survive the round trip.
std::filesystem::path PathOf(const std::string& text) { return std::filesystem::path(Wide(text)); }
std::string TextOf(const std::filesystem::path& path) { return Utf8(path.wstring()); }

// Decides the kind before reading: a device name, a missing path (no failure, kind left as
// ReadResult sets it), a reparse point reported as a link, or a directory each return without
// opening anything; any other attribute error becomes the failure text.
ReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
  ReadResult result;
  if (NamesADevice(path)) {
    result.kind = Kind::Device;
    return result;
  }
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) result.failure = SystemText(error);
    return result;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    result.kind = Kind::Link;
    return result;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.kind = Kind::Directory;
    return result;
  }
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link that appeared after the attribute check as itself
  // rather than following it, and the wide share mode lets other programs keep reading, writing or
  // renaming the file meanwhile.
  const Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.ok()) {
    result.failure = LastError();
    return result;
  }
  // A name that opens something other than a disk file, such as a pipe, is treated as a device and
  // not read.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    result.kind = Kind::Device;
    return result;
  }
  result.kind = Kind::Regular;
  // The read-only attribute as seen before opening; SettingsStore::Update refuses to replace a
  // file flagged this way.
  result.writeProtected = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  char buffer[8192];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
      result.failure = LastError();
      return result;
    }
    if (got == 0) break;
    result.bytes.append(buffer, got);
    // Reading stops as soon as the total passes the limit, so at most one chunk beyond it is held:
    // with a 1,048,576-byte limit, a 1,048,577-byte file is flagged on its 129th read of 8192
    // bytes.
    if (result.bytes.size() > limit) {
      result.tooLarge = true;
      return result;
    }
  }
  return result;
}

// A lock file beside the settings file: Windows cannot lock a folder, and
// the settings file itself is replaced on every change. Made open to its
// owner alone; one made by an older build has the folder's permissions,
// which in %APPDATA% are the user's own.
LockAttempt LockFor(const std::filesystem::path& path, std::chrono::milliseconds wait) {
  LockAttempt attempt;
  std::filesystem::path lockPath = path;
  lockPath += L".lock";
  // lockPath is set before any check, so every outcome carries it.
  attempt.lockPath = TextOf(lockPath);
  if (NamesADevice(lockPath)) {
    attempt.outcome = LockAttempt::Outcome::NotAFile;
    return attempt;
  }
  // A missing lock file is fine, as OPEN_ALWAYS below creates it; a link or folder at its name is
  // refused without being opened.
  const DWORD attributes = ::GetFileAttributesW(lockPath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      attempt.outcome = LockAttempt::Outcome::Link;
      return attempt;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      attempt.outcome = LockAttempt::Outcome::NotAFile;
      return attempt;
    }
  }
  OwnerOnly ownerOnly;
  // OPEN_ALWAYS opens an existing lock file or creates a hidden one; the owner-only descriptor
  // takes effect only when the file is created.
  Handle file(::CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, ownerOnly.get(), OPEN_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.ok()) {
    attempt.failure = LastError();
    return attempt;
  }
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    attempt.outcome = LockAttempt::Outcome::NotAFile;
    return attempt;
  }
  // Another program of this user's holds it for a few milliseconds.
  const auto giveUp = std::chrono::steady_clock::now() + wait;
  // Polls a non-blocking exclusive lock on byte 0 every 5 ms until the deadline: a 200 ms wait
  // gives about 40 tries before Held is reported; any error other than contention ends the attempt
  // with its text.
  for (;;) {
    OVERLAPPED at{};
    if (::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) break;
    const DWORD error = ::GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
      attempt.failure = SystemText(error);
      return attempt;
    }
    if (std::chrono::steady_clock::now() >= giveUp) {
      attempt.outcome = LockAttempt::Outcome::Held;
      return attempt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  attempt.outcome = LockAttempt::Outcome::Taken;
  // Ownership of the open handle moves into LockFile, so the lock lasts as long as attempt.lock.
  attempt.lock = std::make_unique<LockFile>(file.release());
  return attempt;
}

// The file-name prefix of ReplaceWhole's new files, e.g. "ics307.ini.new-", the same one
// RemoveLeftovers looks for.
std::string TemporaryPrefix(const std::filesystem::path& path) {
  return TextOf(path.filename()) + ".new-";
}

std::optional<std::string> ReplaceWhole(const std::filesystem::path& path, const std::string& bytes) {
  // Shared by all calls in this process, so together with the process id each call gets a fresh
  // name.
  static std::atomic<unsigned> counter{0};
  RemoveLeftovers(path);
  // A name of a writer that died may come back with its process id: the
  // next one is tried.
  std::filesystem::path temporary;
  Handle file;
  // CREATE_NEW never opens an existing file: a taken name moves on to the next counter value, up
  // to 1000 names; any other error, or the thousandth taken name, ends the call with the system's
  // text.
  for (int tried = 0; !file.ok(); ++tried) {
    temporary = path;
    temporary += L".new-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
    file = Handle(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (file.ok()) break;
    const DWORD error = ::GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || tried + 1 >= kMostNames) {
      return SystemText(error);
    }
  }
  // Every failure from here on deletes the new file, so nothing is left beside the settings file.
  const auto fail = [&temporary](const std::string& why) -> std::optional<std::string> {
    ::DeleteFileW(temporary.c_str());
    return why;
  };
  DWORD written = 0;
  // An empty document skips WriteFile and leaves an empty new file; a short write counts as a
  // failure.
  if (!bytes.empty() && (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
                         written != bytes.size())) {
    const std::string why = LastError();
    ::CloseHandle(file.release());
    return fail(why);
  }
  // Flushing before the move puts the contents on disk before the settings name points at them.
  if (!::FlushFileBuffers(file.get())) {
    const std::string why = LastError();
    ::CloseHandle(file.release());
    return fail(why);
  }
  ::CloseHandle(file.release());
  // Only a regular file is ever replaced; what appeared meanwhile stays.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // A missing target is fine and is created by the move; a folder or link there, or a read-only
  // file, stops the new file from being moved.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return fail("something other than a regular file appeared there");
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return fail("it was made write-protected meanwhile");
  }
  // MOVEFILE_REPLACE_EXISTING lets the move overwrite the old file in one step, and
  // MOVEFILE_WRITE_THROUGH returns only once the move is on disk; the new file was closed first
  // because it was opened with no sharing.
  if (!::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return fail(LastError());
  }
  // No message means the new contents are in place.
  return std::nullopt;
}

}  // namespace ics307::settings_platform
