#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz and runs each
# for FUZZ_SECONDS (default 60); any crash, sanitizer report, leak or timeout
# fails the run. FUZZ_TARGETS limits it to some targets (names of fuzz/*.cpp).
# What a run finds is kept in build-fuzz/artifacts, the grown corpus in
# build-fuzz/corpus; the seeds in fuzz/corpus are never written.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-8}
build=build-fuzz

tools/deps.sh clang

# A build directory made with another compiler cannot switch to clang.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
CXX=clang++ cmake -S . -B "$build" -DORACLUM_FUZZ=ON -DORACLUM_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

# The drop-file writers sync every file they write: on a memory file system
# that costs nothing, so the targets run many times faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

targets=${FUZZ_TARGETS:-$(for f in fuzz/*.cpp; do basename "$f" .cpp; done)}
mkdir -p "$build/artifacts" "$build/run"
failed=()
for t in $targets; do
  mkdir -p "$build/corpus/$t"
  # New inputs go to the first directory; the seeds are only read.
  corpora=("../corpus/$t")
  [ -d "fuzz/corpus/$t" ] && corpora+=("../../fuzz/corpus/$t")
  echo "== $t: ${seconds}s"
  # Run from a scratch directory: a target that reaches the error report
  # writes its log to the current directory.
  if ! (cd "$build/run" &&
        ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
        "../fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
          -print_final_stats=1 -artifact_prefix="$PWD/../artifacts/$t-" \
          "${corpora[@]}" >"../artifacts/$t.log" 2>&1); then
    failed+=("$t")
    tail -n 40 "$build/artifacts/$t.log" >&2
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$build/artifacts/$t.log" || true
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (inputs in $build/artifacts)" >&2
  exit 1
fi
echo "fuzz: all targets ran ${seconds}s without a finding"
