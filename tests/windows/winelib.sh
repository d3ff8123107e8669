# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests of the Windows build under Wine, after they set here (their folder): the
# shell tests' library, the Wine prefix that scripts/wine.sh uses (a test with a prefix of its own
# sets HRANOVO_WINEPREFIX and wine_prefix after this), its session ended with the test, the
# check for the tools they need and the one that a program sees a Windows desktop's environment.
. "$here/../../app/tests/testlib.sh"
wine=$here/../../scripts/wine.sh
wine_prefix=${HRANOVO_WINEPREFIX:-${TMPDIR:-/tmp}/hranovo-wine-$(id -u)}
trap 'WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null || true; end_test' EXIT

# needs_all TOOL...: fails the test, saying which, when a tool is missing: a Windows test never
# skips.
needs_all() {
  local tool
  for tool; do command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }; done
}

# windows_environment_only: fails the test unless a program that scripts/wine.sh starts sees what
# it would on a Windows desktop: none of the Linux session's variables, and Windows' own for a
# user whose profile's name is beyond ASCII. Call it with the test's variables set (DISPLAY).
windows_environment_only() {
  local seen unix line
  # Wine's cmd writes to a pipe in the ANSI code page, 1250 on a Czech Windows.
  seen=$("$wine" cmd /c set | iconv -f CP1250 -t UTF-8 | tr -d '\r') ||
    fail "cmd /c set failed under Wine"
  for unix in DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM 'XDG_[A-Z_]*' HOME USER LOGNAME SHELL LANG \
    'LC_[A-Z_]*' LOCPATH PWD TERM; do
    if line=$(grep -m1 "^$unix=" <<<"$seen"); then
      fail "a Windows program sees the Linux variable $line"
    fi
  done
  local -A expected=([USERPROFILE]='C:\users\Jiří' [LOCALAPPDATA]='C:\users\Jiří\AppData\Local'
    [APPDATA]='C:\users\Jiří\AppData\Roaming')
  local variable value
  for variable in "${!expected[@]}"; do
    value=$(sed -n "s/^$variable=//p" <<<"$seen")
    [ "$value" = "${expected[$variable]}" ] ||
      fail "a Windows program sees $variable=$value, not ${expected[$variable]}"
  done
}

# shown NAME: true once a window whose name matches the pattern NAME is mapped, its id in $shown.
# Asked again and again (wait_until 60 shown …): one search that meets a window as it closes ends
# with BadWindow.
shown() {
  shown=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
  [ -n "$shown" ]
}
