#!/usr/bin/env bash
# Installs what is missing, builds Hranovo and starts it from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ ! -x build/app/hranovo ]; then
  echo "Hranovo is built, but its window is not there yet: only the core library and its tests are."
  exit 0
fi
exec build/app/hranovo
