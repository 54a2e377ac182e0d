#!/usr/bin/env bash
# Builds the browser game and plays it in headless Chromium (see game.test.js; with
# PT_WEB_THREADS=1 also the build with threads, threads.test.js), from build/web-tests/
# (scripts/web-test-packages.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

./scripts/build-web.sh
# The build with threads takes as long again, so only when asked for.
if [ "${PT_WEB_THREADS:-0}" = 1 ]; then ./scripts/build-web.sh --threads; fi
./scripts/web-test-packages.sh
work=$root/build/web-tests
cp tests/web/*.test.js "$work/"
cd "$work"
PT_ROOT=$root node --test --test-reporter=spec ./*.test.js
