#!/usr/bin/env bash
# Installs what the browser build needs beside the native one: Debian's emscripten, chromium
# for the browser tests, node and npm, oggenc (the page's sounds in Ogg Vorbis) and fonttools
# (the CJK font cut to the characters the game writes), and the source packages of the four libraries the page
# links (emscripten's own ports download from the internet, so they are built from Debian's
# sources instead). Idempotent: prints nothing when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

src_dir=build/web-deps/src
sources_file=/etc/apt/sources.list.d/pushtopia-deb-src.sources
source_packages=(libsdl2 libsdl2-mixer bullet freetype)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

updated=0
apt_update() {
  if [ "$updated" -eq 0 ]; then
    $sudo apt-get update -qq
    updated=1
  fi
}

packages=(emscripten chromium dpkg-dev vorbis-tools python3-fonttools)
# node and npm may come from another repository; only ask Debian for them when absent.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-web-deps: installing ${missing[*]}"
  apt_update
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# `apt-get source` needs deb-src entries: the same URIs, suites and keyrings as the deb ones.
if [ ! -f "$sources_file" ]; then
  echo "install-web-deps: adding the Debian source entries in $sources_file"
  sed 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    $sudo tee "$sources_file" >/dev/null
  updated=0
fi

mkdir -p "$src_dir"
need_source=()
for p in "${source_packages[@]}"; do
  ls "$src_dir/${p}_"*.dsc >/dev/null 2>&1 || need_source+=("$p")
done
if [ ${#need_source[@]} -gt 0 ]; then
  echo "install-web-deps: fetching the sources of ${need_source[*]}"
  apt_update
  # apt checks each file against the signed release index before keeping it.
  (cd "$src_dir" && apt-get source -qq --download-only "${need_source[@]}" >/dev/null)
fi
