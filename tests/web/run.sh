#!/usr/bin/env bash
# Builds the browser game and plays it in headless Chromium (see game.test.js; with
# PT_WEB_THREADS=1 also the build with threads, threads.test.js). The npm
# packages are installed from the lockfile (integrity checked) into build/web-tests/, kept
# there between runs, so the source tree holds no node_modules.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

./scripts/build-web.sh
# The build with threads takes as long again, so only when asked for.
if [ "${PT_WEB_THREADS:-0}" = 1 ]; then ./scripts/build-web.sh --threads; fi
work=$root/build/web-tests
mkdir -p "$work"
if ! cmp -s tests/web/package-lock.json "$work/package-lock.json" || [ ! -d "$work/node_modules" ]; then
  cp tests/web/package.json tests/web/package-lock.json "$work/"
  (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
fi
cp tests/web/*.js "$work/"
cd "$work"
PT_ROOT=$root node --test --test-reporter=spec ./*.test.js
