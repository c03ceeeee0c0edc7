#!/usr/bin/env bash
# Sets a translated manual page's hyphenation, after its .TH line: its own
# language's rules where po/man-hyphenation.txt names groff's macro file for
# them, none at all elsewhere (groff would otherwise break its words by
# English rules). Run by the package's build and by check-translations.
# Usage: platforms/linux/man_hyphenation.sh LANGUAGE PAGE   (PAGE is edited in place)
set -euo pipefail
language=$1 page=$2
read -r macros ragged < <(awk -v language="$language" '$1 == language { print $2, $3 }' \
  "$(dirname "$0")/../../po/man-hyphenation.txt") || true
if [ -n "${macros:-}" ]; then
  setting=".mso $macros"
  [ "${ragged:-}" != ragged ] || setting="$setting\n.ad l"
else
  setting='.nh'
fi
sed -i "/^\.TH /a $setting" "$page"
