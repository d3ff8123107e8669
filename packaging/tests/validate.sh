#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# validate.sh BUILT_DIR APP_ID: the desktop entry and the AppStream metainfo as built pass their
# validators (the metainfo's without the network).
set -euo pipefail
built=$1
id=$2
desktop-file-validate "$built/$id.desktop"
appstreamcli validate --no-net "$built/$id.metainfo.xml"
echo "ok: $id.desktop and $id.metainfo.xml are valid"
