#!/usr/bin/env bash
# Makes the Debian packages from the build with cpack and checks them as a packager would:
# what each holds and depends on, stripped programs, and lintian's verdict where it is installed.
set -euo pipefail
build=$1 overrides_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
shows=("$work"/demos_*.deb)
dev=("$work"/libdemos-player-dev_*.deb)
[[ -f ${shows[0]} && -f ${dev[0]} ]] || fail "cpack made $(cd "$work" && echo *.deb), not demos and libdemos-player-dev"
dpkg-deb -x "${shows[0]}" "$work/shows"
dpkg-deb -x "${dev[0]}" "$work/dev"

# Watching a show must not pull in a compiler's worth of headers.
depends=$(dpkg-deb -f "${shows[0]}" Depends)
echo "demos Depends: $depends"
if grep -E -q -- '-dev\b' <<<"$depends"; then fail "demos depends on a development package"; fi

for program in Engine zimbrel quindar democap xmrender xmplay; do
  [[ -x $work/shows/usr/bin/$program ]] || fail "demos has no usr/bin/$program"
done
for program in "$work"/shows/usr/bin/*; do
  name=$(basename "$program")
  [[ -f $work/shows/usr/share/man/man1/$name.1.gz ]] || fail "demos has no manual page for $name"
  if readelf -S "$program" | grep -q '\.debug_'; then fail "$name is not stripped"; fi
done
pcs=("$work"/dev/usr/lib/*-linux-gnu/pkgconfig/*.pc)
[[ -f ${pcs[0]} ]] || fail "libdemos-player-dev has no pkg-config file in the multiarch folder"
[[ ! -e $work/dev/usr/bin ]] || fail "libdemos-player-dev holds programs"
# dpkg refuses to install two packages that hold the same file.
both=$(comm -12 <(cd "$work/shows" && find . -type f | sort) <(cd "$work/dev" && find . -type f | sort))
[[ -z $both ]] || fail "in both packages: $both"

# Each override has its reason in a comment above it, in the same block of lines.
for file in "$overrides_dir"/*.lintian-overrides; do
  [[ -e $file ]] || continue
  awk '/^#/ { reason = 1; next } /^[[:space:]]*$/ { reason = 0; next } !reason { bad = 1 } END { exit bad }' "$file" ||
    fail "$(basename "$file"): an override with no comment above it giving the reason"
done

if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (scripts/setup installs it): its check is skipped"
  exit 0
fi
status=0
lintian --fail-on error,warning --display-info --show-overrides "${shows[0]}" "${dev[0]}" >"$work/lintian.log" 2>&1 ||
  status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
((status == 0)) || fail "lintian reports an error or a warning that no override explains"
