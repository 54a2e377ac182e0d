#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each over its seed corpus for a
# bounded time (PT_FUZZ_SECONDS, 20 s by default), all at once. Fails on any crash, hang, leak
# or sanitizer report and names the input that caused it. Without clang it says so and skips.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${PT_FUZZ_SECONDS:-20}"
targets=(save_file player_prefs scene_loader rich_text localization ntp_reply)

if ! command -v clang++ >/dev/null || ! command -v ld.lld >/dev/null ||
  [ ! -f "$(clang++ -print-file-name="libclang_rt.fuzzer-$(uname -m).a")" ]; then
  echo "fuzz smoke: SKIPPED: clang++, ld.lld or libFuzzer (libclang-rt-14-dev) is not installed"
  exit 0
fi

build=build/fuzz
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" -j "$(nproc)" >/dev/null

out="$build/smoke"
rm -rf "$out"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/$t/work" "$out/$t/findings"
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/$t/findings/" \
    "$out/$t/work" "fuzz/corpus/$t" >"$out/$t/log.txt" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t/log.txt")
    echo "fuzz smoke: $t: ${runs:-?} inputs in ${seconds} s, clean"
  else
    failed=$((failed + 1))
    echo "fuzz smoke: $t FAILED; input kept in $out/$t/findings/"
    grep -E "ERROR|SUMMARY|==[0-9]+==|#[0-9]+ 0x" "$out/$t/log.txt" | head -30 || true
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz smoke: $failed of ${#targets[@]} targets failed"
  exit 1
fi
