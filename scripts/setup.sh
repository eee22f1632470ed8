#!/usr/bin/env bash
# Installs every Debian package and npm package the project needs; does nothing
# when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev nlohmann-json3-dev libcrypto++-dev libcurl4-openssl-dev libcpp-httplib-dev
  libbullet-dev libglm-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libvorbis-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev libraqm-dev libicu-dev libpng-dev
  libunibreak-dev libthai-dev
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji fonts-cherrybomb
  xvfb xdotool xauth libgl1-mesa-dri libgl1 libglx-mesa0 libegl1 libegl-mesa0 mesa-utils
  openssl chromium
  slurm-wlm munge
)
# Node.js and npm come with the image; a machine without them gets Debian's.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  # A fresh machine has no package lists yet; a stale list may name versions that are gone.
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The lab report's charting library and browser driver, pinned by the lock file.
# npm records the lock it installed from in node_modules/.package-lock.json, so
# an unchanged lock needs no network and a changed one is installed again.
report="$(cd "$(dirname "$0")/.." && pwd)/lab/report"
if [ -f "$report/package-lock.json" ]; then
  if [ ! -f "$report/node_modules/.package-lock.json" ] ||
     [ "$report/package-lock.json" -nt "$report/node_modules/.package-lock.json" ]; then
    echo "setup: installing the lab report's npm packages" >&2
    (cd "$report" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
