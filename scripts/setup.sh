#!/usr/bin/env bash
# Installs every Debian package the project needs; does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev nlohmann-json3-dev libcrypto++-dev libcurl4-openssl-dev libcpp-httplib-dev
  libbullet-dev libglm-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev libraqm-dev libicu-dev libpng-dev
  libunibreak-dev libthai-dev
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji fonts-cherrybomb
  xvfb xdotool xauth libgl1-mesa-dri libgl1 libglx-mesa0 libegl1 libegl-mesa0 mesa-utils
  openssl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# A fresh machine has no package lists yet; a stale list may name versions that are gone.
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
