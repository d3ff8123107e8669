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
needs_all Xvfb xdotool ogr2ogr "$close_request"

# The licence of every program and library installed, and of what they link in, is in licences\.
declare -A licences_of=(
  [hranovo.exe]="hranovo.LICENSE"
  [hranovo-cli.exe]="hranovo.LICENSE libpng.copyright zlib.copyright"
  [Qt6Core.dll]="qt6-base.copyright LGPL-3.0-only.txt GPL-3.0-only.txt"
  [Qt6Gui.dll]="qt6-base.copyright LGPL-3.0-only.txt GPL-3.0-only.txt"
  [Qt6Widgets.dll]="qt6-base.copyright LGPL-3.0-only.txt GPL-3.0-only.txt"
  [platforms/qwindows.dll]="qt6-base.copyright LGPL-3.0-only.txt GPL-3.0-only.txt"
  [styles/qwindowsvistastyle.dll]="qt6-base.copyright LGPL-3.0-only.txt GPL-3.0-only.txt"
  [libgdal-32.dll]="gdal.copyright proj.copyright geos.copyright sqlite3.copyright
    expat.copyright libpng.copyright zlib.copyright"
  [libstdc++-6.dll]="gcc-mingw-w64-runtime.copyright"
  [libgcc_s_seh-1.dll]="gcc-mingw-w64-runtime.copyright"
  [libwinpthread-1.dll]="mingw-w64.copyright"
)
# check_licences FOLDER: each .exe and .dll in FOLDER but the uninstaller has its licences there.
check_licences() {
  local binary licence
  while read -r binary; do
    [ "$binary" != uninstall.exe ] || continue
    [ -n "${licences_of[$binary]:-}" ] || fail "no licence is known for $binary"
    for licence in ${licences_of[$binary]}; do
      [ -s "$1/licences/$licence" ] || fail "$binary: its licence $licence is not in licences"
    done
  done < <(cd "$1" && find . -name '*.exe' -o -name '*.dll' | sed 's|^\./||')
}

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
check_licences "$installed"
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
wait_until 60 shown '^Hranovo - ' ||
  fail "the shortcut started no window"
wid=$shown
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
wait_until 60 shown '^Hranovo - ' ||
  fail "hranovo.exe started in the install folder showed no window"
wid=$shown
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

# An install into a folder of the user's choice whose name holds spaces and a letter beyond ASCII:
# hranovo-cli.exe reads a region that only PROJ's proj.db defines, with GDAL's and PROJ's data
# from that folder, and gives the Linux build's list file. The installer offers the folder of the
# last install, which the entry under Apps keeps (/D cannot name it: NSIS takes no quotes there,
# and Wine quotes an argument with spaces).
chosen="$HRANOVO_WINEPREFIX/drive_c/Mapy a hranice č/Hranovo"
"$wine" reg add "$uninstall_key" /v InstallLocation /d 'C:\Mapy a hranice č\Hranovo' /f \
  >/dev/null ||
  fail "the folder of a last install could not be set"
"$wine" "$setup" /S || fail "the install into the chosen folder ended with status $?"
[ -f "$chosen/hranovo-cli.exe" ] || fail "not installed into the chosen folder: $(ls "$chosen/..")"
check_licences "$chosen"
ogr2ogr -t_srs EPSG:3035 -lco RFC7946=NO "$work/laea.geojson" \
  "$here/../../examples/region.geojson" ||
  fail "ogr2ogr could not make the region"
(cd "$work" && "$wine" "$chosen/hranovo-cli.exe" trace --boundary laea.geojson -) \
  >"$work/windows.v6m" ||
  fail "hranovo-cli.exe trace --boundary in the chosen folder: status $?"
"$linux_build/cli/hranovo-cli" trace --boundary "$work/laea.geojson" - >"$work/linux.v6m"
cmp -s "$work/linux.v6m" "$work/windows.v6m" ||
  fail "hranovo-cli.exe in the chosen folder does not trace the Linux build's border"
"$wine" "$chosen/uninstall.exe" /S
wait_until 60 bash -c "[ ! -e '$chosen' ]" || fail "not uninstalled from the chosen folder"

echo "ok: installed silently with the read-me and hranovo-cli.exe on the PATH, started through the" \
  "shortcut and in the install folder, uninstalled; the border file and the PATH's rest stay;" \
  "the licences are there; in a folder of spaces and č hranovo-cli.exe reads GIS files"
