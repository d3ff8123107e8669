// SPDX-License-Identifier: GPL-3.0-or-later
// desktop.exe [--console CODEPAGE | --explorer] PROGRAM [ARGUMENT]...: runs PROGRAM with the
// environment that a program started on a Windows desktop has, waits for it and ends with its exit
// status. Wine hands every variable of the Linux session (DISPLAY, XDG_*, USER, the shell's own) to
// the Windows processes it starts; here only Windows' own variables are kept (Wine adds to every
// process the WINE* ones that its DLLs read). The command line after the launcher's own arguments
// goes to PROGRAM unchanged, and the current folder is inherited. PROGRAM gets:
// - by default, the launcher's standard handles, as from a console whose output is redirected;
// - with --console, a console of its own whose output code page is CODEPAGE, as in a cmd window
//   after "chcp CODEPAGE", and no standard handles for a window program, as there; once PROGRAM
//   has ended, the characters that the console shows are written, as UTF-8 lines, to the
//   launcher's standard output;
// - with --explorer, no console and no standard handles, as from Explorer or a shortcut.
#include <windows.h>

#include <shellapi.h>
#include <stdio.h>
#include <wchar.h>

// The variables that Windows 10 and 11 set for a user's process: the system's, the user's
// profile and session, and the drive-relative current folders ("=C:").
static const wchar_t* const kWindowsVariables[] = {
    L"ALLUSERSPROFILE",
    L"APPDATA",
    L"CLIENTNAME",
    L"CommonProgramFiles",
    L"CommonProgramFiles(x86)",
    L"CommonProgramW6432",
    L"COMPUTERNAME",
    L"ComSpec",
    L"DriverData",
    L"HOMEDRIVE",
    L"HOMEPATH",
    L"LOCALAPPDATA",
    L"LOGONSERVER",
    L"NUMBER_OF_PROCESSORS",
    L"OneDrive",
    L"OS",
    L"Path",
    L"PATHEXT",
    L"PROCESSOR_ARCHITECTURE",
    L"PROCESSOR_IDENTIFIER",
    L"PROCESSOR_LEVEL",
    L"PROCESSOR_REVISION",
    L"ProgramData",
    L"ProgramFiles",
    L"ProgramFiles(x86)",
    L"ProgramW6432",
    L"PSModulePath",
    L"PUBLIC",
    L"SESSIONNAME",
    L"SystemDrive",
    L"SystemRoot",
    L"TEMP",
    L"TMP",
    L"USERDOMAIN",
    L"USERDOMAIN_ROAMINGPROFILE",
    L"USERNAME",
    L"USERPROFILE",
    L"windir",
};

static BOOL is_windows_variable(const wchar_t* entry) {
  if (entry[0] == L'=') return TRUE;
  const wchar_t* equals = wcschr(entry, L'=');
  const size_t length = equals != NULL ? (size_t)(equals - entry) : wcslen(entry);
  for (size_t i = 0; i < sizeof kWindowsVariables / sizeof kWindowsVariables[0]; ++i) {
    const wchar_t* name = kWindowsVariables[i];
    if (wcslen(name) == length && _wcsnicmp(entry, name, length) == 0) return TRUE;
  }
  return FALSE;
}

// The command line after its first argument, parsed as the C runtime parses argv[0]: up to the
// first blank outside quotes.
static wchar_t* after_first_argument(wchar_t* line) {
  BOOL quoted = FALSE;
  for (; *line != L'\0'; ++line) {
    if (*line == L'"') quoted = !quoted;
    if (!quoted && (*line == L' ' || *line == L'\t')) break;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

static BOOL starts_with_argument(const wchar_t* line, const wchar_t* argument) {
  const size_t length = wcslen(argument);
  return wcsncmp(line, argument, length) == 0 && (line[length] == L' ' || line[length] == L'\t');
}

static void write_utf8(HANDLE out, const wchar_t* text, int length) {
  char bytes[4096];
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, bytes, sizeof bytes, NULL, NULL);
  DWORD written;
  WriteFile(out, bytes, (DWORD)size, &written, NULL);
}

// True when the command's program is a window program: Windows gives it no standard handles, even
// when its starter has a console (Wine hands it the console's).
static BOOL is_window_program(const wchar_t* command) {
  wchar_t program[MAX_PATH];
  size_t length = 0;
  BOOL quoted = FALSE;
  for (; *command != L'\0' && length + 1 < MAX_PATH; ++command) {
    if (*command == L'"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && (*command == L' ' || *command == L'\t')) break;
    program[length++] = *command;
  }
  program[length] = L'\0';
  return HIWORD(SHGetFileInfoW(program, 0, NULL, 0, SHGFI_EXETYPE)) != 0;
}

// The console's lines up to its cursor, without the blanks that fill each to the buffer's width.
static void write_console_text(HANDLE out) {
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  NULL, OPEN_EXISTING, 0, NULL);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(console, &info)) return;
  const SHORT last =
      info.dwCursorPosition.X > 0 ? info.dwCursorPosition.Y : info.dwCursorPosition.Y - 1;
  for (SHORT row = 0; row <= last; ++row) {
    wchar_t line[1024];
    DWORD read = 0;
    const COORD start = {0, row};
    ReadConsoleOutputCharacterW(console, line, info.dwSize.X < 1024 ? info.dwSize.X : 1024, start,
                                &read);
    while (read > 0 && line[read - 1] == L' ') --read;
    line[read++] = L'\n';
    write_utf8(out, line, (int)read);
  }
}

int wmain(void) {
  wchar_t* command = after_first_argument(GetCommandLineW());
  UINT code_page = 0;
  BOOL explorer = FALSE;
  if (starts_with_argument(command, L"--console")) {
    command = after_first_argument(command);
    code_page = (UINT)_wtoi(command);
    command = after_first_argument(command);
  } else if (starts_with_argument(command, L"--explorer")) {
    explorer = TRUE;
    command = after_first_argument(command);
  }
  if (*command == L'\0') {
    fputs("usage: desktop.exe [--console CODEPAGE | --explorer] PROGRAM [ARGUMENT]...\n", stderr);
    return 2;
  }
  // The environment block is sorted and ends with an empty entry; kept entries stay in order.
  wchar_t* inherited = GetEnvironmentStringsW();
  size_t size = 0;
  for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1)
    size += wcslen(entry) + 1;
  wchar_t* environment = HeapAlloc(GetProcessHeap(), 0, (size + 1) * sizeof(wchar_t));
  wchar_t* end = environment;
  for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) {
    if (!is_windows_variable(entry)) continue;
    wcscpy(end, entry);
    end += wcslen(entry) + 1;
  }
  *end = L'\0';
  FreeEnvironmentStringsW(inherited);

  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  STARTUPINFOW start = {sizeof start};
  start.dwFlags = STARTF_USESTDHANDLES;
  if (code_page != 0) {
    // A console of its own, wide enough that no line of a program's help wraps.
    FreeConsole();
    if (!AllocConsole() || !SetConsoleOutputCP(code_page) || !SetConsoleCP(code_page)) {
      fprintf(stderr, "desktop.exe: no console with the code page %u: error %lu\n", code_page,
              GetLastError());
      return 127;
    }
    const COORD size = {200, 500};
    SetConsoleScreenBufferSize(GetStdHandle(STD_OUTPUT_HANDLE), size);
    if (!is_window_program(command)) start.dwFlags = 0;
  } else if (explorer) {
    FreeConsole();
  } else {
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = out;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION process;
  if (!CreateProcessW(NULL, command, NULL, NULL, !explorer, CREATE_UNICODE_ENVIRONMENT, environment,
                      NULL, &start, &process)) {
    fwprintf(stderr, L"desktop.exe: cannot start %ls: error %lu\n", command, GetLastError());
    return 127;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  if (code_page != 0) write_console_text(out);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  return (int)status;
}
