#!/usr/bin/env bash
# Installs what is missing, builds Hranovo and starts it from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/app/hranovo
