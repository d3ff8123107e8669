; SPDX-License-Identifier: GPL-3.0-or-later
; The installer of Hranovo for one user, no administrator needed: the portable folder (PORTABLE)
; into %LOCALAPPDATA%\Programs\Hranovo, a Start-menu shortcut that starts the window with
; --user-data (the border then lives in %LOCALAPPDATA%\hranovo, which the uninstaller leaves
; alone), and the uninstaller with its entry under Apps. /S installs and uninstalls silently.
; makensis -DVERSION=2.0 -DPORTABLE=<folder> -DICON=<hranovo.ico> -DOUTFILE=<setup.exe> hranovo.nsi
; 64-bit, as the programs are: a Wine without 32-bit support runs it too.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Hranovo"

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

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Hranovo"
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

; Only what the installer put there goes: a border kept beside the program by a portable start
; stays, and so does the install folder with it.
Section "Uninstall"
  Delete "$SMPROGRAMS\Hranovo.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\hranovo.installed"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
