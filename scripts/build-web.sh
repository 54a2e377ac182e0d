#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly + WebGL 2) into build/web/: index.html, the
# loader, the manifest and icon, pushtopia.js, .wasm and .data (assets, generated sounds in
# Ogg Vorbis and the fonts cut to the game's characters). SDL2, SDL2_mixer, Bullet and
# FreeType are built from Debian's source packages once and kept under build/web-deps/;
# delete build/web-deps/<name>.done to rebuild one.
# --threads: the build with threads, for a cross-origin isolated page, into build/web-threads/
# (its libraries in build/web-deps/prefix-threads/, stamps <name>-threads.done).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

threads=0
if [ "${1:-}" = "--threads" ]; then threads=1; fi
variant=""
thread_flags=()
if [ "$threads" -eq 1 ]; then
  variant="-threads"
  thread_flags=(-DCMAKE_C_FLAGS=-pthread -DCMAKE_CXX_FLAGS=-pthread)
fi

./scripts/install-web-deps.sh

deps=$root/build/web-deps
prefix=$deps/prefix$variant
jobs=${PT_WEB_JOBS:-6}
# emcc runs its JavaScript tools with the node on the PATH, which does not look in Debian's
# node modules. Its system libraries come prebuilt with Debian's package.
export NODE_PATH=/usr/share/nodejs
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig:$prefix/share/pkgconfig
# Compiles are cached across runs where ccache is present.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
fi
log=$deps/build.log
mkdir -p "$deps" "$prefix"

# Unpacks a Debian source package (its patches applied) into build/web-deps/src/<name>.
unpack() {
  local name=$1 dsc
  dsc=$(ls "$deps/src/${name}_"*.dsc | head -n 1)
  if [ ! -d "$deps/src/$name" ]; then
    dpkg-source --no-copy -x "$dsc" "$deps/src/$name" >>"$log" 2>&1
  fi
}

# Builds one library with emcmake into the shared prefix, unless its stamp says it is there.
build_library() {
  local name=$1
  shift
  [ -f "$deps/$name$variant.done" ] && return 0
  echo "build-web: building $name$variant for the browser (once; log in $log)"
  unpack "$name"
  local dir=$deps/build$variant/$name
  rm -rf "$dir"
  emcmake cmake -S "$deps/src/$name" -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "${thread_flags[@]}" "$@" >>"$log" 2>&1
  cmake --build "$dir" -j "$jobs" >>"$log" 2>&1
  cmake --install "$dir" >>"$log" 2>&1
  touch "$deps/$name$variant.done"
}

sdl_threads=OFF
if [ "$threads" -eq 1 ]; then sdl_threads=ON; fi
build_library libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=$sdl_threads
build_library libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= \
  -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON
build_library bullet -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
  -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
build_library freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON

# The sounds come from the native tool (it speaks the voices with espeak-ng, which a page
# cannot run): the release build's, as ./play uses.
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target pt_sounds >/dev/null

# The page downloads every byte: the sounds go in Ogg Vorbis (a tenth of the WAV), each
# encoded again only when its WAV is newer.
wavs=$root/build/release/sounds
oggs=$root/build/web-sounds
mkdir -p "$oggs"
while IFS= read -r -d '' wav; do
  name=${wav#"$wavs"/}
  ogg=$oggs/${name%.wav}.ogg
  if [ ! -f "$ogg" ] || [ "$wav" -nt "$ogg" ]; then
    mkdir -p "$(dirname "$ogg")"
    oggenc --quiet --quality 4 --output "$ogg.part" "$wav"
    mv "$ogg.part" "$ogg"
  fi
done < <(find "$wavs" -name '*.wav' -print0)
# A sound no longer rendered must not stay in the package.
while IFS= read -r -d '' ogg; do
  name=${ogg#"$oggs"/}
  [ -f "$wavs/${name%.ogg}.wav" ] || rm -f "$ogg"
done < <(find "$oggs" -name '*.ogg' -print0)

# The fonts cut to the characters the game writes (the CJK one is 5 MB whole).
fonts=$root/build/web-fonts
mkdir -p "$fonts"
for font in /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
            /usr/share/fonts/truetype/wqy/wqy-microhei.ttc; do
  cut=$fonts/$(basename "$font")
  /usr/bin/python3 scripts/web-font-subset.py "$font" "$cut.part" assets src
  # Replaced only when it changed: a new file packs the page again.
  if cmp -s "$cut.part" "$cut"; then rm "$cut.part"; else mv "$cut.part" "$cut"; fi
done

echo "build-web: building the game for the browser"
game=$root/build/web-game$variant
emcmake cmake -S . -B "$game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPT_WEB_PREFIX="$prefix" \
  -DPT_WEB_SOUND_DIR="$oggs" -DPT_WEB_FONT_DIR="$fonts" -DPT_WEB_THREADS="$threads" \
  >"$deps/game-configure.log" 2>&1 ||
  { cat "$deps/game-configure.log"; exit 1; }
cmake --build "$game" --target pushtopia -j "$jobs"

out=$root/build/web$variant
mkdir -p "$out"
cp web/* "$out/"
cp "$game"/src/programs/pushtopia.{js,wasm,data} "$out/"
# The build with threads starts each of its workers from this script.
if [ "$threads" -eq 1 ]; then cp "$game"/src/programs/pushtopia.worker.js "$out/"; fi
echo "build-web: the page is in build/web$variant/"
