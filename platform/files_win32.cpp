// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>

#include "platform/fileerror.h"
#include "platform/filekind.h"
#include "platform/replacement.h"
#include "platform/win32.h"

namespace hranovo {

namespace {

using win32::Handle;

Status cannot_open(const std::string& path, std::string_view why) {
  return file_error(FileAction::kOpen, path, why);
}

Status cannot_create(const std::string& path, std::string_view why) {
  return file_error(FileAction::kCreate, path, why);
}

// A FILETIME counts 100 ns from 1601; identities count nanoseconds from 1970, as on Linux.
std::int64_t nanoseconds_since_1970(FILETIME time) {
  constexpr std::int64_t kFrom1601To1970 = 116'444'736'000'000'000;
  const std::int64_t ticks =
      static_cast<std::int64_t>(std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime);
  return (ticks - kFrom1601To1970) * 100;
}

// The volume's serial number and the file's index name the file, as a device and an inode do.
bool identity_from(HANDLE file, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return false;
  identity = {
      true,
      info.dwVolumeSerialNumber,
      std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow,
      static_cast<std::int64_t>(std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow),
      nanoseconds_since_1970(info.ftLastWriteTime),
      info.dwFileAttributes & FILE_ATTRIBUTE_READONLY};
  return true;
}

// The folder and the name of path, split at its last slash of either kind.
std::size_t name_start(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) return slash + 1;
  // "C:name" is a name in the drive's current folder.
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

std::string directory_of(const std::string& path) {
  const std::size_t start = name_start(path);
  return start == 0 ? std::string(".") : path.substr(0, start);
}

constexpr std::string_view kNameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLetters = 6;
constexpr std::string_view kTemporaryInfix = ".tmp-";

bool is_temporary_name(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kRandomLetters || !name.starts_with(prefix)) return false;
  return name.substr(prefix.size()).find_first_not_of(kNameLetters) == std::string_view::npos;
}

// Removes the temporary files of saves to path that were killed. A running save holds its file
// open without sharing writes, so the open for deletion below fails on it and it stays.
void remove_killed_saves(const std::string& path) {
  const std::string folder = directory_of(path);
  const std::string name = path.substr(name_start(path));
  const std::string prefix = name + std::string(kTemporaryInfix);
  const std::string former = name + ".tmp";
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(
      win32::wide(folder + (folder == "." ? "/" : "") + former + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string entry = win32::narrow(found.cFileName);
    if ((entry != former && !is_temporary_name(entry, prefix)) ||
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
      continue;
    const std::string temporary = folder == "." ? entry : folder + entry;
    ::CloseHandle(::CreateFileW(win32::wide(temporary).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// Creates the temporary file for a save to path, exclusively. Its handle shares reads and the
// deletion that the rename needs, and no writes, so that no clean-up takes it. Sets name.
HANDLE create_temporary(const std::string& path, std::string& name, DWORD& error) {
  std::random_device random;
  std::uniform_int_distribution<std::size_t> letter(0, kNameLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = path + std::string(kTemporaryInfix);
    for (std::size_t k = 0; k < kRandomLetters; ++k) name += kNameLetters[letter(random)];
    const HANDLE file = ::CreateFileW(win32::wide(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

WriteResult failed(Status error) { return {WriteResult::Outcome::kFailed, std::move(error), {}}; }

WriteResult outcome(WriteResult::Outcome outcome) { return {outcome, Status::Ok(), {}}; }

// True iff nothing at all stands at path, not even a dangling link.
bool nothing_at(const std::string& path) {
  if (::GetFileAttributesW(win32::wide(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// True iff the file at path is still the one expected: its identity and, read anew, its bytes.
// Opening it makes a network share fetch the file's attributes and content afresh.
bool still_as_expected(const std::string& path, const FileSnapshot& expected) {
  if (identity_of(path) != expected.identity) return false;
  std::string bytes;
  FileIdentity read;
  // One byte past the expected size tells a longer file.
  return read_whole_file(path, bytes, expected.bytes.size() + 1, &read).ok() &&
         read == expected.identity && bytes == expected.bytes;
}

// The temporary file of a write to path, made after the clean-up of killed saves. Removed again
// unless kept, as it is once it has taken the target's name.
class Temporary {
 public:
  explicit Temporary(const std::string& path) {
    remove_killed_saves(path);
    win32::retry_while_held([&] {
      file_ = Handle(create_temporary(path, name_, error_));
      ::SetLastError(error_);
      return file_.valid();
    });
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (kept_ || !file_.valid()) return;
    // Closed first: the deletion of a file still open waits for its last handle.
    ::CloseHandle(file_.release());
    ::DeleteFileW(win32::wide(name_).c_str());
  }

  bool made() const { return file_.valid(); }
  DWORD error() const { return error_; }
  HANDLE handle() const { return file_.get(); }
  const std::string& name() const { return name_; }
  // The temporary file has the target's name now: nothing to remove.
  void keep() { kept_ = true; }

 private:
  Handle file_{INVALID_HANDLE_VALUE};
  std::string name_;
  DWORD error_ = 0;
  bool kept_ = false;
};

// Fills the temporary file and puts it on the disk; full gets its identity.
bool fill(const Temporary& temporary, std::string_view bytes, FileIdentity& full) {
  DWORD error = 0;
  return win32::write_all(temporary.handle(), bytes, error) &&
         ::FlushFileBuffers(temporary.handle()) && identity_from(temporary.handle(), full);
}

// Gives the temporary file the name path, replacing what stands there or not. Renamed while still
// open, so that no clean-up removes it first; the write-through makes the rename itself reach the
// disk before the call returns. A reader that holds the file at path a moment is waited for.
bool rename_temporary(const Temporary& temporary, const std::string& path, bool replace) {
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  return win32::retry_while_held([&] {
    return ::MoveFileExW(win32::wide(temporary.name()).c_str(), win32::wide(path).c_str(), flags) !=
           0;
  });
}

// This system's replacement (replacement.h).
class SystemReplacement final : public Replacement {
 public:
  SystemReplacement(const std::string& path, std::string_view bytes) : path_(path) {
    const FileKind kind = file_kind(path);
    if (kind == FileKind::kDirectory) {
      refuse(cannot_create(path, "Is a directory"));
      return;
    }
    // NUL or a pipe is no list file to replace.
    if (kind == FileKind::kOther) {
      refuse(cannot_create(path, "Invalid argument"));
      return;
    }
    // The read-only attribute means read-only for everyone, the administrator too.
    if (kind == FileKind::kRegularFile &&
        (identity_of(path).permissions & FILE_ATTRIBUTE_READONLY)) {
      refuse(cannot_create(path, "Permission denied"));
      return;
    }
    temporary_ = std::make_unique<Temporary>(path);
    if (!temporary_->made()) {
      refuse(cannot_create(path, win32::reason(temporary_->error(), path)));
      return;
    }
    if (!fill(*temporary_, bytes, full_)) {
      refuse(Status::Error("Stream write error"));
      return;
    }
    make_ready();
  }
  SystemReplacement(const SystemReplacement&) = delete;
  SystemReplacement& operator=(const SystemReplacement&) = delete;

  // REQUIRES: ready().
  WriteResult put_in_place() override {
    if (!rename_temporary(*temporary_, path_, true))
      return failed(cannot_create(path_, win32::reason(::GetLastError(), path_)));
    temporary_->keep();
    return {WriteResult::Outcome::kWritten, Status::Ok(), full_};
  }

 private:
  std::string path_;
  std::unique_ptr<Temporary> temporary_;
  FileIdentity full_;
};

// Writes bytes to path as write_file_atomically does; with expected, only while the file at path
// is still as expected or nothing at all stands there.
WriteResult write_file(const std::string& path, std::string_view bytes,
                       const FileSnapshot* expected) {
  // Any change of what stands at the name, whatever it became, is another's; its bytes are read
  // at the last moment.
  const auto changed = [&](bool read_bytes) {
    if (expected == nullptr || nothing_at(path)) return false;
    if (expected->identity.exists)
      return read_bytes ? !still_as_expected(path, *expected)
                        : identity_of(path) != expected->identity;
    // Where no file was known, another program's file came; anything else fails the write.
    return file_kind(path) == FileKind::kRegularFile;
  };
  if (changed(false)) return outcome(WriteResult::Outcome::kChanged);
  SystemReplacement replacement(path, bytes);
  if (!replacement.ready()) return failed(replacement.error());
  // Looked at again as late as can be: a save of another program meanwhile is not replaced.
  if (changed(true)) return outcome(WriteResult::Outcome::kChanged);
  return replacement.put_in_place();
}

}  // namespace

FileIdentity identity_of(const std::string& path) {
  const Handle file(win32::open_for_query(path));
  FileIdentity identity;
  if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK ||
      !identity_from(file.get(), identity))
    return {};
  return identity;
}

namespace {

// Reads handle to its end into bytes, within max_bytes; the Win32 error, ERROR_FILE_TOO_LARGE
// past max_bytes, or 0. A pipe whose writer closed its end has come to its end.
DWORD read_to_end(HANDLE handle, std::string& bytes, std::size_t max_bytes) {
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_BROKEN_PIPE) return 0;
      bytes.clear();
      return error;
    }
    if (got == 0) return 0;
    if (got > max_bytes - bytes.size()) {
      bytes.clear();
      return ERROR_FILE_TOO_LARGE;
    }
    bytes.append(buffer, got);
  }
}

}  // namespace

Status read_whole_file(const std::string& path, std::string& bytes, std::size_t max_bytes,
                       FileIdentity* read) {
  bytes.clear();
  const Handle file(::CreateFileW(win32::wide(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return cannot_open(path, win32::reason(::GetLastError(), path));
  if (::GetFileType(file.get()) == FILE_TYPE_DISK) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size))
      return cannot_open(path, win32::reason(::GetLastError()));
    if (static_cast<std::uint64_t>(size.QuadPart) > max_bytes)
      return cannot_open(path, "File too large");
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  }

  // Read to the real end, not to the size seen above: the file may change while it is read.
  if (const DWORD error = read_to_end(file.get(), bytes, max_bytes); error != 0)
    return cannot_open(path, win32::reason(error));
  if (read != nullptr && !identity_from(file.get(), *read)) *read = {};
  return Status::Ok();
}

// A pipe is read to its end whoever opens it, so a named input reads as any file.
Status read_named_input(const std::string& path, std::string& bytes, std::size_t max_bytes) {
  return read_whole_file(path, bytes, max_bytes);
}

Status read_standard_input(std::string& bytes, std::size_t max_bytes) {
  bytes.clear();
  if (const DWORD error = read_to_end(::GetStdHandle(STD_INPUT_HANDLE), bytes, max_bytes);
      error != 0)
    return Status::Error("Cannot read standard input. " + win32::reason(error));
  return Status::Ok();
}

std::unique_ptr<Replacement> prepare_replacement(const std::string& path, std::string_view bytes) {
  return std::make_unique<SystemReplacement>(path, bytes);
}

Status write_file_atomically(const std::string& path, std::string_view bytes) {
  return write_file(path, bytes, nullptr).error;
}

WriteResult replace_file_if_unchanged(const std::string& path, std::string_view bytes,
                                      const FileSnapshot& expected) {
  return write_file(path, bytes, &expected);
}

// A new file is never made read-only here, so it is always writable by its owner.
WriteResult write_new_file(const std::string& path, std::string_view bytes, const FileIdentity&) {
  Temporary temporary(path);
  if (!temporary.made()) return failed(cannot_create(path, win32::reason(temporary.error(), path)));
  FileIdentity full;
  if (!fill(temporary, bytes, full)) return failed(Status::Error("Stream write error"));
  if (!rename_temporary(temporary, path, false)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
      return outcome(WriteResult::Outcome::kNameTaken);
    return failed(cannot_create(path, win32::reason(error, path)));
  }
  temporary.keep();
  return {WriteResult::Outcome::kWritten, Status::Ok(), full};
}

std::string resolved_path(const std::string& path) {
  const Handle file(win32::open_for_query(path));
  if (!file.valid()) {
    // Not there (yet): the folder resolved, the name as it is.
    const std::size_t start = name_start(path);
    if (start == 0) return path;
    const std::string folder = resolved_path(path.substr(0, start));
    return folder == path.substr(0, start) ? path : folder + "\\" + path.substr(start);
  }
  std::wstring whole(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(
      file.get(), whole.data(), static_cast<DWORD>(whole.size()), FILE_NAME_NORMALIZED);
  if (length >= whole.size()) {
    whole.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(file.get(), whole.data(), static_cast<DWORD>(whole.size()),
                                         FILE_NAME_NORMALIZED);
  }
  if (length == 0 || length >= whole.size()) return path;
  whole.resize(length);
  // "\\?\C:\..." for a drive; a network path keeps its form.
  if (whole.starts_with(L"\\\\?\\") && whole.size() > 6 && whole[5] == L':') whole.erase(0, 4);
  return win32::narrow(whole);
}

std::string temporary_file_prefix(const std::string& path) {
  return path + std::string(kTemporaryInfix);
}

// Windows has no superuser who could be led by another user's link.
bool link_refused_to_superuser(const std::string&) { return false; }

bool way_refused_to_superuser(const std::string&) { return false; }

bool remove_file(const std::string& path) {
  if (::DeleteFileW(win32::wide(path).c_str())) return true;
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace hranovo
