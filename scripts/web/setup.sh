#!/usr/bin/env bash
# Installs what the browser build needs beyond scripts/setup.sh: Debian's
# emscripten, the tools that subset fonts and encode sounds, a source entry so
# that the dependencies can be built from Debian's own sources, and the
# browser test's npm packages. Does nothing when all are present.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/setup.sh"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# Emscripten's ports download from the internet, so every library is built
# from the Debian source package of the version the native build uses.
sources=/etc/apt/sources.list.d/coinpusher-web-src.sources
updated=0
if [ ! -f "$sources" ]; then
  echo "setup-web: adding Debian source packages ($sources)" >&2
  "${sudo_cmd[@]}" tee "$sources" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  "${sudo_cmd[@]}" apt-get update -qq
  updated=1
fi

packages=(emscripten binaryen dpkg-dev fonttools python3-fonttools vorbis-tools
  tcl)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup-web: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  if [ "$updated" = 0 ]; then "${sudo_cmd[@]}" apt-get update -qq; fi
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser test's driver, pinned by its lock file (Debian's Chromium is
# the browser; nothing downloads one).
web="$root/tests/web"
if [ -f "$web/package-lock.json" ]; then
  if [ ! -f "$web/node_modules/.package-lock.json" ] ||
     [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
    echo "setup-web: installing the browser test's npm packages" >&2
    (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
