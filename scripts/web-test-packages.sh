#!/usr/bin/env bash
# Makes build/web-tests/ ready for the scripts that drive headless Chromium (tests/web and
# bench/web): puppeteer-core installed from the lockfile (integrity checked), kept between
# runs so the source tree holds no node_modules, and the shared harness beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
work=build/web-tests
mkdir -p "$work"
if ! cmp -s tests/web/package-lock.json "$work/package-lock.json" || [ ! -d "$work/node_modules" ]; then
  cp tests/web/package.json tests/web/package-lock.json "$work/"
  (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
fi
cp tests/web/harness.js "$work/"
