// SPDX-License-Identifier: GPL-3.0-or-later
// holdfile.exe FILE MILLISECONDS MARK: opens FILE to read it as a virus scanner, the search
// indexer or a backup tool does, sharing reads and writes but not the deletion that a rename over
// it needs, makes the file MARK once it holds it, and closes FILE after MILLISECONDS.
#include <windows.h>

#include <wchar.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const HANDLE held = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                  OPEN_EXISTING, 0, NULL);
  if (held == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(CreateFileW(argv[3], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
  Sleep((DWORD)_wtoi(argv[2]));
  CloseHandle(held);
  return 0;
}
