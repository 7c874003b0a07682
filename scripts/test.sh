#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds with the address and undefined
# sanitizers, builds the headless runner's suite a second time with the thread sanitizer (its
# own build folder) and runs it, so its threads are checked too, then runs every suite through
# CTest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-sanitize"
BUILD_TYPE=Debug "$here/scripts/setup.sh" "$build" -DDAWNPIKE_SANITIZE=ON -DDAWNPIKE_BENCHMARKS=OFF
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
tsan="$here/build-tsan"
jobs="$(nproc 2>/dev/null || echo 4)"
cmake -S "$here" -B "$tsan" -DCMAKE_BUILD_TYPE=Debug -DDAWNPIKE_TSAN=ON -DDAWNPIKE_BENCHMARKS=OFF >/dev/null
cmake --build "$tsan" -j "$jobs" --target test_battle_server sample-data >/dev/null
echo "runner suite under the thread sanitizer:"
DAWNPIKE_SAMPLE_DATA="$tsan/samples/data" TSAN_OPTIONS="halt_on_error=1:${TSAN_OPTIONS:-}" \
  "$tsan/tests/test_battle_server" --gtest_filter='ServerBattleTestTest.*' --gtest_brief=1

(cd "$build" && ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 4)")
