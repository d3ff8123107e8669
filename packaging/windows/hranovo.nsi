; SPDX-License-Identifier: GPL-3.0-or-later
; The installer of Hranovo for one user, no administrator needed: the portable folder (PORTABLE)
; into %LOCALAPPDATA%\Programs\Hranovo, a Start-menu shortcut that starts the window with
; --user-data (the border then lives in %LOCALAPPDATA%\hranovo, which the uninstaller leaves
; alone) and one to the read-me, hranovo-cli.exe on the user's PATH (a part to choose, chosen by
; default), and the uninstaller with its entry under Apps. /S installs and uninstalls silently.
; makensis -DVERSION=2.0 -DPORTABLE=<folder> -DICON=<hranovo.ico> -DOUTFILE=<setup.exe> hranovo.nsi
; 64-bit, as the programs are: a Wine without 32-bit support runs it too.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Hranovo"
!include "WinMessages.nsh"

Name "Hranovo ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Hranovo"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Hranovo"
VIAddVersionKey "FileDescription" "Hranovo ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Hranovo" Program
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${PORTABLE}/*"
  ; The mark by which hranovo.exe knows that it was installed: started from here without an
  ; option it keeps its files in %LOCALAPPDATA%\hranovo, as through the shortcut.
  FileOpen $0 "$INSTDIR\hranovo.installed" w
  FileWrite $0 "Installed: hranovo.exe keeps its files in %LOCALAPPDATA%\hranovo.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Hranovo.lnk" "$INSTDIR\hranovo.exe" "--user-data" \
    "$INSTDIR\hranovo.exe" 0
  CreateShortCut "$SMPROGRAMS\Hranovo read-me.lnk" "$INSTDIR\README.txt"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Hranovo ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Hranovo developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\hranovo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; PATH_WITHOUT LIST ENTRY: leaves in $R2 the ';'-separated LIST without ENTRY (any case) and
; without empty entries. For the installer and, as un.PathWithout, the uninstaller.
!macro PATH_WITHOUT prefix
Function ${prefix}PathWithout
  Exch $R1
  Exch
  Exch $R0
  Push $R3
  Push $R4
  Push $R5
  StrCpy $R2 ""
  StrCpy $R3 ""
  StrCpy $R4 0
  next_character:
    StrCpy $R5 $R0 1 $R4
    StrCmp $R5 "" entry_ends
    StrCmp $R5 ";" entry_ends
    StrCpy $R3 "$R3$R5"
    IntOp $R4 $R4 + 1
    Goto next_character
  entry_ends:
    StrCmp $R3 "" entry_done
    StrCmp $R3 $R1 entry_done
    StrCmp $R2 "" 0 +3
    StrCpy $R2 $R3
    Goto entry_done
    StrCpy $R2 "$R2;$R3"
  entry_done:
    StrCpy $R3 ""
    IntOp $R4 $R4 + 1
    StrCmp $R5 "" 0 next_character
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R0
  Pop $R1
FunctionEnd
!macroend
!insertmacro PATH_WITHOUT ""
!insertmacro PATH_WITHOUT "un."

; The user's own PATH (no administrator), so that a console finds hranovo-cli.exe; /S does it too.
; The uninstaller takes the folder off again.
Section "hranovo-cli.exe on the PATH" OnPath
  ReadRegStr $0 HKCU "Environment" "Path"
  Push $0
  Push $INSTDIR
  Call PathWithout
  StrCmp $R2 "" 0 +3
  StrCpy $R2 $INSTDIR
  Goto +2
  StrCpy $R2 "$R2;$INSTDIR"
  WriteRegExpandStr HKCU "Environment" "Path" $R2
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ; The uninstaller takes off this entry as written, however it is started.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "PathEntry" "$INSTDIR"
SectionEnd

; Only what the installer put there goes: a border kept beside the program by a portable start
; stays, and so does the install folder with it.
Section "Uninstall"
  ; First, so that the folder is off the PATH before it goes.
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "PathEntry"
  StrCmp $1 "" path_kept
  ReadRegStr $0 HKCU "Environment" "Path"
  Push $0
  Push $1
  Call un.PathWithout
  StrCmp $R2 $0 path_kept
  StrCmp $R2 "" 0 +3
  DeleteRegValue HKCU "Environment" "Path"
  Goto +2
  WriteRegExpandStr HKCU "Environment" "Path" $R2
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  path_kept:
  Delete "$SMPROGRAMS\Hranovo.lnk"
  Delete "$SMPROGRAMS\Hranovo read-me.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\hranovo.installed"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
