#!/usr/bin/env bash
# Installs clang with its sanitizer and libFuzzer runtimes (and cmake, make)
# when run as root; otherwise names the one command that would.
set -euo pipefail
need=()
for tool in cmake make; do command -v "$tool" >/dev/null || need+=("$tool"); done
# The runtimes come in libclang-rt-NN-dev, which apt only recommends with clang.
if ! command -v clang++ >/dev/null; then
  need+=(clang libclang-rt-dev)
else
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - 2>/dev/null ||
    need+=("libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev")
fi
[ ${#need[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq </dev/null
  apt-get install -y -qq "${need[@]}" </dev/null
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install ${need[*]}" >&2
  exit 1
fi
