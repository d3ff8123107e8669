// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "platform/filekind.h"
#include "platform/win32.h"

namespace hranovo {

namespace {

using win32::Handle;

Status cannot_open(const std::string& path, std::string_view why) {
  return win32::file_error("Cannot open file", path, why);
}

Status cannot_create(const std::string& path, std::string_view why) {
  return win32::file_error("Cannot create file", path, why);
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
      true, info.dwVolumeSerialNumber,
      std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow,
      static_cast<std::int64_t>(std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow),
      nanoseconds_since_1970(info.ftLastWriteTime)};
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

Status write_file(const std::string& path, std::string_view bytes, const FileIdentity* expected,
                  FileIdentity* written, bool* changed) {
  const FileKind kind = file_kind(path);
  if (kind == FileKind::kDirectory) return cannot_create(path, "Is a directory");
  // NUL or a pipe is no list file to replace.
  if (kind == FileKind::kOther) return cannot_create(path, "Invalid argument");
  if (kind == FileKind::kRegularFile &&
      (::GetFileAttributesW(win32::wide(path).c_str()) & FILE_ATTRIBUTE_READONLY) != 0)
    return cannot_create(path, "Permission denied");
  remove_killed_saves(path);

  std::string temporary;
  DWORD error = 0;
  const Handle file(create_temporary(path, temporary, error));
  if (!file.valid()) return cannot_create(path, win32::reason(error, path));
  const auto fail = [&](Status status) {
    ::DeleteFileW(win32::wide(temporary).c_str());
    return status;
  };

  FileIdentity full;
  if (!win32::write_all(file.get(), bytes, error) || !::FlushFileBuffers(file.get()) ||
      !identity_from(file.get(), full))
    return fail(Status::Error("Stream write error"));

  // A file that is gone is written anew: nothing of anyone's is lost by that.
  if (const FileIdentity now = identity_of(path);
      expected != nullptr && now.exists && now != *expected) {
    *changed = true;
    return fail(Status::Ok());
  }
  // Renamed while still open, so that no clean-up removes it first; the write-through makes the
  // rename itself reach the disk before the call returns.
  if (!::MoveFileExW(win32::wide(temporary).c_str(), win32::wide(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(cannot_create(path, win32::reason(::GetLastError(), path)));
  if (written != nullptr) *written = full;
  return Status::Ok();
}

}  // namespace

bool file_exists(const std::string& path) { return file_kind(path) == FileKind::kRegularFile; }

bool name_taken_by_non_directory(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(win32::wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
         ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !directory_exists(path));
}

bool directory_exists(const std::string& path) { return file_kind(path) == FileKind::kDirectory; }

FileIdentity identity_of(const std::string& path) {
  const Handle file(win32::open_for_query(path));
  FileIdentity identity;
  if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK ||
      !identity_from(file.get(), identity))
    return {};
  return identity;
}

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
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = ::GetLastError();
      // The writer of a pipe closed its end: that is the end of the file.
      if (error == ERROR_BROKEN_PIPE) break;
      bytes.clear();
      return cannot_open(path, win32::reason(error));
    }
    if (got == 0) break;
    if (got > max_bytes - bytes.size()) {
      bytes.clear();
      return cannot_open(path, "File too large");
    }
    bytes.append(buffer, got);
  }
  if (read != nullptr && !identity_from(file.get(), *read)) *read = {};
  return Status::Ok();
}

Status write_file_atomically(const std::string& path, std::string_view bytes) {
  return write_file(path, bytes, nullptr, nullptr, nullptr);
}

Status replace_file_if_unchanged(const std::string& path, std::string_view bytes,
                                 const FileIdentity& expected, FileIdentity& written,
                                 bool& changed) {
  changed = false;
  return write_file(path, bytes, &expected, &written, &changed);
}

std::string temporary_file_prefix(const std::string& path) {
  return path + std::string(kTemporaryInfix);
}

// Windows has no superuser who could be led by another user's link.
bool link_refused_to_superuser(const std::string&) { return false; }

bool make_directories(const std::string& path) {
  if (directory_exists(path)) return true;
  const std::size_t start = name_start(path);
  if (start > 1 && !(start == 3 && path[1] == ':')) {
    if (!make_directories(path.substr(0, start - 1))) return false;
  }
  return ::CreateDirectoryW(win32::wide(path).c_str(), nullptr) || directory_exists(path);
}

bool remove_file(const std::string& path) {
  if (::DeleteFileW(win32::wide(path).c_str())) return true;
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace hranovo
