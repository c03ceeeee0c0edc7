#!/usr/bin/env bash
# Checks fieldline's Kiwix archive: made again, apart, it is byte for byte
# the same; then kiwix_test.mjs serves it and opens it in the desktop reader.
# Usage: platforms/kiwix/check.sh MAKE_ZIM OFFLINE_DIR ICON_48_PNG ZIM POINTER_CASES_FILE
set -euo pipefail
maker=$1 offline=$2 icon=$3 zim=$4 cases=$5
again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
status=0
"$maker" "$offline" "$icon" "$again" >/dev/null
if cmp "$zim" "$again/$(basename "$zim")"; then echo "ok: made again, the same bytes"; else status=1; fi
node "$(dirname "$0")/kiwix_test.mjs" "$zim" "$cases" || status=1
exit "$status"
