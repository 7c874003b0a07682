#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds with the address and undefined
# sanitizers, and runs every suite through CTest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-sanitize"
BUILD_TYPE=Debug "$here/scripts/setup.sh" "$build" -DDAWNPIKE_SANITIZE=ON -DDAWNPIKE_BENCHMARKS=OFF
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
cd "$build"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 4)"
