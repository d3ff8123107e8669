#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# installer.sh SETUP LINUX_BUILD: installs SETUP silently (/S) for the user of a Wine prefix of
# its own, checks the files, the Start-menu shortcuts, the entry under Apps and hranovo-cli.exe on
# the user's PATH, starts the window through the shortcut on a virtual X display (it must keep
# its border in %LOCALAPPDATA%\hranovo, as --user-data says), closes it, starts it in the install
# folder without an option (the same place), and uninstalls silently: the program, the shortcuts,
# the entry and the PATH's folder go, the user's border file and the rest of the PATH stay. The
# close request comes from the Linux build's tools.
set -euo pipefail
setup=$1
linux_build=$2
here=$(cd "$(dirname "$0")" && pwd)
close_request=$linux_build/app/tests/close_request
. "$here/winelib.sh"
# A prefix of its own, where nothing was installed before.
export HRANOVO_WINEPREFIX=$work/prefix
wine_prefix=$HRANOVO_WINEPREFIX
needs_all Xvfb xdotool "$close_request"

start_xvfb
windows_environment_only

# The user's own PATH holds a folder already, which both the install and the uninstall keep.
"$wine" reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\Tools' /f >/dev/null
# reg writes in the console's code page, 852 on a Czech Windows.
user_path() {
  "$wine" reg query 'HKCU\Environment' /v Path 2>/dev/null | iconv -f CP852 -t UTF-8 |
    sed -n 's/^ *Path *REG_[A-Z_]*SZ *//p' | tr -d '\r'
}

"$wine" "$setup" /S || fail "the silent install ended with status $?"
user_folder=$("$wine" --profile)
installed=$user_folder/AppData/Local/Programs/Hranovo
shortcut="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Hranovo.lnk"
data=$user_folder/AppData/Local/hranovo
for file in hranovo.exe hranovo-cli.exe Qt6Widgets.dll platforms/qwindows.dll uninstall.exe \
  README.txt licences/borders.NOTICE; do
  [ -f "$installed/$file" ] || fail "not installed: $file"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
[ -f "${shortcut%.lnk} read-me.lnk" ] || fail "no Start-menu shortcut to the read-me"
# The read-me opens in Notepad as text: CR LF line ends, and it tells where the border is kept.
[ "$(grep -c $'\r$' "$installed/README.txt")" -eq "$(wc -l <"$installed/README.txt")" ] &&
  grep -q 'LOCALAPPDATA%\\hranovo' "$installed/README.txt" || fail "the read-me is not as written"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hranovo'
"$wine" reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 || fail "no entry under Apps"
# hranovo-cli.exe on the user's PATH: a console started now finds it.
windows_installed='C:\users\Jiří\AppData\Local\Programs\Hranovo'
[ "$(user_path)" = "C:\Tools;$windows_installed" ] || fail "the user's PATH is $(user_path)"
[ "$("$wine" cmd /c 'hranovo-cli --version' | tr -d '\r')" = "hranovo-cli 2.0" ] ||
  fail "a console does not find hranovo-cli on the PATH"

# The shortcut's own command line: hranovo.exe --user-data.
"$wine" start /unix "$shortcut"
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Hranovo - ' | head -1) ||
  fail "the shortcut started no window"
wait_until 30 test -f "$data/zapiscl6.v6m" || fail "no border file in %LOCALAPPDATA%\\hranovo"
[ ! -e "$installed/zapiscl6.v6m" ] || fail "the border file went beside the program"
"$close_request" "$wid" || fail "the close request could not be sent"
window_gone() { ! xdotool search --onlyvisible --name '^Hranovo - ' >/dev/null; }
wait_until 30 window_gone || fail "the window stays after the close"
border=$(cat "$data/zapiscl6.v6m")

# Started in the install folder without an option, as a double-click there starts it, the
# installed program keeps its border in the same place: its lock file is there while it runs.
wait_until 30 bash -c "[ ! -e '$data/zapiscl6.v6m.lock' ]" || fail "the lock file stays after the close"
(cd "$installed" && exec "$wine" --explorer ./hranovo.exe) &
ends_with_test $!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Hranovo - ' | head -1) ||
  fail "hranovo.exe started in the install folder showed no window"
wait_until 30 test -f "$data/zapiscl6.v6m.lock" ||
  fail "hranovo.exe started in the install folder does not use %LOCALAPPDATA%\\hranovo"
[ ! -e "$installed/zapiscl6.v6m" ] || fail "the border file went beside the installed program"
"$close_request" "$wid" || fail "the close request could not be sent"
wait_until 30 window_gone || fail "the window stays after the close"

# As Apps starts it: by its Windows path.
"$wine" "$windows_installed\uninstall.exe" /S
# The uninstaller runs on from a copy of itself, so its end is what it removes.
wait_until 60 bash -c "[ ! -e '$installed' ]" || fail "not uninstalled: $(ls "$installed")"
[ ! -e "$shortcut" ] && [ ! -e "${shortcut%.lnk} read-me.lnk" ] || fail "a shortcut stays"
if "$wine" reg query "$uninstall_key" >/dev/null 2>&1; then fail "the entry under Apps stays"; fi
[ "$(cat "$data/zapiscl6.v6m")" = "$border" ] || fail "the user's border file was not kept"
[ "$(user_path)" = 'C:\Tools' ] || fail "after the uninstall the user's PATH is $(user_path)"
echo "ok: installed silently with the read-me and hranovo-cli.exe on the PATH, started through the" \
  "shortcut and in the install folder, uninstalled; the border file and the PATH's rest stay"
