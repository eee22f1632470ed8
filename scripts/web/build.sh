#!/usr/bin/env bash
# Builds the browser game into build-web/site, a folder of static files:
# the dependencies from Debian's sources (cached, scripts/web/deps.sh), the
# native build's generators, then the game with emscripten and the site.
#
#   scripts/web/build.sh [--jobs N]
# WEB_BUILD_DIR (default build-web) and BUILD_DIR (the native build, default
# build) choose the folders.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
jobs="$(nproc)"
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "web build: unknown argument $1" >&2; exit 2 ;;
  esac
done
native="${BUILD_DIR:-$root/build}"
web="${WEB_BUILD_DIR:-$root/build-web}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

"$root/scripts/web/setup.sh"
sysroot="$(WEB_JOBS="$jobs" "$root/scripts/web/deps.sh" --jobs "$jobs")"
# One path for whatever the dependencies' key is, so that compiler caches
# still hit after a dependency changes.
current="$(dirname "$sysroot")/sysroot-current"
ln -sfn "$sysroot" "$current"

BUILD_DIR="$native" "$root/scripts/build.sh" --parallel "$jobs" \
  --target coin_langtable coinpusher-config coinpusher-soundgen
if [ ! -f "$web/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$web" -G Ninja -DCOIN_WEB=ON -DCMAKE_BUILD_TYPE=Release \
    -DCOIN_WEB_SYSROOT="$current" -DCOIN_HOST_TOOLS="$native/bin" >/dev/null
fi
cmake --build "$web" --parallel "$jobs"
echo "web build: the site is $web/site" >&2
