#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# (ORACLUM_SANITIZE) in build-asan and runs every test once. Any report fails
# the run: a test's own, and one of a program a screen test started, which
# may come after the test has read the screen it wanted.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/deps.sh clang
build=build-asan
jobs=${JOBS:-8}

# clang, because with both sanitizers GCC 12 sends UBSan's reports to standard
# error whatever log_path says, and a program a screen test runs has none to
# read. Warnings are off here (-w): the normal build is where they count.
# A build directory made with another compiler cannot switch to clang.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
CXX=clang++ cmake -S . -B "$build" -DORACLUM_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS=-w >/dev/null
cmake --build "$build" -j "$jobs"

# Each process writes its reports to a file of its own here (name.pid), so
# none is lost in a pseudo-terminal or a discarded output.
logs=$PWD/$build/sanitizer-logs
rm -rf "$logs"
mkdir -p "$logs"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:log_path=$logs/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/ubsan"
export LSAN_OPTIONS="log_path=$logs/lsan"

status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=1
if compgen -G "$logs/*" >/dev/null; then
  for f in "$logs"/*; do
    echo "== $f" >&2
    cat "$f" >&2
  done
  echo "ci-sanitize: sanitizer reports above" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "ci-sanitize: every test passed without a sanitizer report"
exit "$status"
