#!/usr/bin/env bash
# The level frame in the browser beside the native one, in one run: builds the native Release
# scenario (bench/game) and the browser's (bench/web, without and with threads), runs the
# native one headless, then bench.mjs in headless Chromium on 127.0.0.1: the level-frame
# table with the browser/native ratios and allocations per frame, the navigation to the game's
# first drawn menu and its download compressed. Measures, never asserts; figures also in
# build/web-bench/bench.json.
#   bench/web/run.sh [--frames N] [--loads N]   (600 timed frames per case, 5 page loads)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
frames=600
loads=5
while [ $# -gt 0 ]; do
  case $1 in
    --frames) frames=$2; shift 2 ;;
    --loads) loads=$2; shift 2 ;;
    *) echo "bench/web: unknown option $1 (--frames N, --loads N)" >&2; exit 2 ;;
  esac
done

./scripts/build-web.sh --bench >/dev/null
./scripts/build-web.sh --threads --bench >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target bench_game_scenario >/dev/null
./scripts/web-test-packages.sh
cp bench/web/bench.mjs build/web-tests/

native=$root/build/release/bench/web-native.json
echo "native (build/release/bench/bench_game_scenario --headless-only):"
build/release/bench/bench_game_scenario --headless-only --frames "$frames" --launches 1 \
  --json "$native"
echo
echo "browser (headless Chromium):"
cd build/web-tests
PT_ROOT=$root node bench.mjs --native "$native" --frames "$frames" --loads "$loads" \
  --json "$root/build/web-bench/bench.json"
