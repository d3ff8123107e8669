# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests of the Windows build under Wine, after they set here (their folder): the
# shell tests' library, the Wine prefix that scripts/wine.sh uses (a test with a prefix of its own
# sets HRANOVO_WINEPREFIX and wine_prefix after this), its session ended with the test, and the
# check for the tools they need.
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
