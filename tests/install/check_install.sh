#!/usr/bin/env bash
# Installs the build into a temporary folder, builds uses_player.cpp against it with the
# flags pkg-config gives (both ways: on the sound device, and offline), and runs it.
set -euo pipefail
build=$1 source=$2 module=$3 flags=${4:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for tool in xmrender xmplay democap; do
  [[ -x $prefix/bin/$tool ]] || { echo "$tool is not installed"; exit 1; }
done
# lib/pkgconfig, or the multiarch lib/x86_64-linux-gnu/pkgconfig where the system has one.
pc=$(find "$prefix/lib" -name demos-player.pc)
[[ -n $pc ]] || { echo "no demos-player.pc in $prefix/lib"; exit 1; }
export PKG_CONFIG_PATH=${pc%/*}
for package in demos-player demos-player-offline; do
  define=""
  [[ $package == demos-player ]] && define=-DWITH_DEVICE
  # shellcheck disable=SC2046
  c++ -std=c++20 $flags $define -o "$prefix/uses_player" "$source" $(pkg-config --cflags --libs "$package")
  "$prefix/uses_player" "$module"
done
