#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# manpage.sh HELP2MAN PROGRAM DESCRIPTION OUTPUT: writes PROGRAM's manual page, section 1, to
# OUTPUT with help2man from PROGRAM's --help and --version. When PROGRAM's help lists commands
# ("Commands:" up to the next blank line, one "  name  summary" a line), the page gains a
# COMMANDS section holding each command's own --help. The sections of packaging/PROGRAM.h2m (FILES,
# ENVIRONMENT, EXAMPLES) follow. The help is read as UTF-8, as the programs write it.
set -eu
help2man=$1
program=$2
description=$3
output=$4
name=$(basename "$program")

include=$(mktemp)
trap 'rm -f "$include"' EXIT

# Text as roff: backslashes and hyphens escaped, and no line taken for a request.
as_roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

commands=$("$program" --help | awk '/^Commands:$/ { on = 1; next } on && /^$/ { exit } on { print $1 }')
if [ -n "$commands" ]; then
  echo '[COMMANDS]' >>"$include"
  for command in $commands; do
    {
      printf '.SS "%s %s"\n.nf\n' "$name" "$command"
      "$program" "$command" --help | as_roff
      printf '.fi\n'
    } >>"$include"
  done
fi
{
  echo '[SEE ALSO]'
  if [ "$name" = hranovo ]; then echo '.BR hranovo\-cli (1)'; else echo '.BR hranovo (1)'; fi
} >>"$include"

own=$(dirname "$0")/$name.h2m
[ -f "$own" ] && cat "$own" >>"$include"

"$help2man" --no-info --section=1 --locale=C.UTF-8 --name="$description" --include="$include" \
  --output="$output" "$program"
