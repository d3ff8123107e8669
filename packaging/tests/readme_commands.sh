#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# readme_commands.sh SOURCE_DIR BUILD_DIR: every command in the README's sh blocks runs as
# written from the project's folder and ends with status 0, or with the one its comment gives as
# "exit status N". The lines that run scripts/ are left to their own runs (CI runs
# scripts/test.sh; packaging_light_start runs scripts/start.sh), and so are, with a note, those
# whose program this build leaves out (the benchmarks without HRANOVO_BENCHMARKS). The commands
# run in a copy of the project's folder made of links, whose build/ is this build, with a home
# folder of their own; the project's files (what git tracks and does not ignore, so that a build
# folder in the tree under any ignored name is none of them) must stay as they were.
set -euo pipefail
source=$1
build=$2

. "$(dirname "$0")/../../app/tests/testlib.sh"
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/project" "$work/home"
# The project's files, each on a line: the ones git tracks and those it does not ignore.
project_files() { git -C "$source" ls-files --cached --others --exclude-standard | sort -u; }
for entry in "$source"/* "$source"/.[!.]*; do
  name=$(basename "$entry")
  [ "$name" = build ] && continue
  [ "$name" != .git ] && git -C "$source" check-ignore -q -- "$name" && continue
  [ -e "$entry" ] && ln -s "$entry" "$work/project/$name"
done
ln -s "$build" "$work/project/build"
project_files >"$work/files.before"
# What became of them: changed since the stamp, made, or removed.
tree_state() {
  project_files >"$work/files.after"
  comm -3 "$work/files.before" "$work/files.after"
  (cd "$source" && while IFS= read -r file; do
    [ "$file" -nt "$work/stamp" ] && echo "$file"
  done <"$work/files.after")
}
touch "$work/stamp"
sleep 1

commands=$(awk '/^```sh$/ { on = 1; next } /^```$/ { on = 0 } on && NF' "$source/README.md")
[ -n "$commands" ] || fail "the README has no commands"
ran=0
skipped=0
while IFS= read -r line; do
  case "$line" in scripts/*) continue ;; esac
  # The programs of the build are the words under build/ without an extension.
  missing=
  read -ra words <<<"$line"
  for word in "${words[@]}"; do
    [[ "$word" =~ ^build/[^.]*$ ]] && [ ! -x "$build/${word#build/}" ] && missing=$word
  done
  if [ -n "$missing" ]; then
    echo "skipped, $missing is not in this build (scripts/build.sh builds everything): $line"
    skipped=$((skipped + 1))
    continue
  fi
  expected=0
  [[ "$line" =~ \#.*exit\ status\ ([0-9]+) ]] && expected=${BASH_REMATCH[1]}
  status=0
  (cd "$work/project" && env HOME="$work/home" bash -euo pipefail -c "$line") \
    >"$work/out" 2>&1 </dev/null || status=$?
  [ "$status" -eq "$expected" ] ||
    fail "exit status $status, not $expected: $line$(printf '\n')$(tail -n 20 "$work/out")"
  echo "ok ($status): $line"
  ran=$((ran + 1))
done <<<"$commands"

changed=$(tree_state || true)
[ -z "$changed" ] || fail "the README's commands changed the project's files: $changed"
echo "ok: $ran commands of the README ran as written, $skipped left out"
