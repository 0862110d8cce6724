#!/usr/bin/env bash
# Each program's manual page names every option its --help lists, so a new option cannot
# reach the package undocumented.
set -euo pipefail
bin=$1 pages=$2
missing=0
for program in Engine zimbrel quindar democap xmrender xmplay; do
  page=$pages/$program.1.in
  [[ -f $page ]] || page=$pages/show.1.in
  help=$("$bin/$program" --help)
  for option in $(grep -o -E -- '--[a-z0-9][a-z0-9-]*' <<<"$help" | sort -u); do
    # roff writes each hyphen of an option as \-; the option must end there, so --loop is not
    # found in --looping.
    if ! grep -q -E -- "${option//-/\\\\-}([^a-z0-9\\]|\$)" "$page"; then
      echo "$program: $option is in --help but not in $(basename "$page")"
      missing=1
    fi
  done
done
exit "$missing"
