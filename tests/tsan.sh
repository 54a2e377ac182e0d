#!/usr/bin/env bash
# Builds the tests of the code with threads (time client, day counter, socket, worker thread;
# the physics step's helper threads) with ThreadSanitizer in build/tsan (preset `tsan`, with ccache when present) and runs each
# PT_TSAN_REPEAT times (5 by default), side by side. Fails on any failed test or report.
set -euo pipefail
cd "$(dirname "$0")/.."

repeat="${PT_TSAN_REPEAT:-5}"
tests=(tests/time/time_tests tests/platform/net/platform_net_tests tests/platform/physics/platform_physics_tests)
build=build/tsan

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake --preset tsan "${launcher[@]}" >/dev/null
cmake --build --preset tsan -j "$(nproc)" >/dev/null

# gcc 12's runtime expects the address layout of older kernels; where the kernel randomises
# mappings more widely it stops with "unexpected memory mapping". Running with address-space
# randomisation off (setarch -R) gives it that layout.
run=()
probe=$("$build/${tests[0]}" --gtest_list_tests 2>&1 >/dev/null || true)
if grep -q "unexpected memory mapping" <<<"$probe"; then
  run=(setarch "$(uname -m)" -R)
  echo "tsan: the kernel's address randomisation is too wide for the runtime; running under setarch -R"
fi

out="$build/logs"
rm -rf "$out"
mkdir -p "$out"
pids=()
for t in "${tests[@]}"; do
  name=$(basename "$t")
  TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 exitcode=66 ${TSAN_OPTIONS:-}" \
    PT_ASSET_DIR="$PWD/assets" "${run[@]}" "$build/$t" --gtest_repeat="$repeat" \
    --gtest_brief=1 >"$out/$name.txt" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!tests[@]}"; do
  name=$(basename "${tests[$i]}")
  status=0
  wait "${pids[$i]}" || status=$?
  reports=$(grep -c "WARNING: ThreadSanitizer" "$out/$name.txt" || true)
  if [ "$status" -eq 0 ] && [ "$reports" -eq 0 ]; then
    echo "tsan: $name: $repeat runs, clean"
  else
    failed=$((failed + 1))
    echo "tsan: $name FAILED (exit $status, $reports reports); log in $out/$name.txt"
    grep -E -A20 "WARNING: ThreadSanitizer|FATAL|\[  FAILED  \]" "$out/$name.txt" | head -60 || true
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "tsan: $failed of ${#tests[@]} test programs failed"
  exit 1
fi
