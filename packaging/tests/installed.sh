# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests of what an install holds, called with SOURCE_DIR BUILD_DIR APP_ID: sets
# source, build and id from them, and gives what the program tests share (testlib.sh).
source=$1
build=$2
id=$3
. "$(dirname "${BASH_SOURCE[0]}")/../../app/tests/testlib.sh"
fail() { echo "FAIL: $*"; exit 1; }

# expected_files SOURCE_DIR APP_ID PREFIX: prints, sorted, every file that an install into
# PREFIX must hold and no other.
expected_files() {
  local source=$1 id=$2 prefix=$3 file
  {
    echo "$prefix/bin/hranovo"
    echo "$prefix/bin/hranovo-cli"
    echo "$prefix/share/applications/$id.desktop"
    echo "$prefix/share/icons/hicolor/scalable/apps/$id.svg"
    echo "$prefix/share/metainfo/$id.metainfo.xml"
    echo "$prefix/share/man/man1/hranovo.1.gz"
    echo "$prefix/share/man/man1/hranovo-cli.1.gz"
    echo "$prefix/share/doc/hranovo/changelog.gz"
    grep -v '^#' "$source/packaging/doc-files.txt" | while read -r file; do
      [ -e "$source/$file" ] && echo "$prefix/share/doc/hranovo/$(basename "$file")"
    done
  } | LC_ALL=C sort
}
