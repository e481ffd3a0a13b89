#!/usr/bin/env bash
# Installs the Debian packages a build needs, when run as root; otherwise
# names the one command that would.
#   deps.sh           the programs and the tests
#   deps.sh programs  only what the two programs need
#   deps.sh clang     clang with its sanitizer and libFuzzer runtimes
set -euo pipefail
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
case "${1:-}" in
  programs) packages=(cmake make g++) ;;
  clang) packages=(cmake make clang clang-format) ;;
  *) packages=(cmake make g++ pkg-config libgtest-dev libvterm-dev groff-base strace acl) ;;
esac
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
# The runtimes come in libclang-rt-NN-dev, which apt only recommends with clang.
if [ "${1:-}" = clang ]; then
  if ! command -v clang++ >/dev/null; then
    missing+=(libclang-rt-dev)
  elif ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
      clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - 2>/dev/null; then
    missing+=("libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev")
  fi
fi
[ ${#missing[@]} -eq 0 ] && exit 0
if ! command -v apt-get >/dev/null; then
  echo "Missing packages (Debian names): ${missing[*]}" >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq </dev/null
  apt-get install -y -qq "${missing[@]}" </dev/null
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
