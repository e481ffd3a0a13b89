#!/usr/bin/env bash
# Installs the Debian packages the build needs, when run as root; otherwise
# names the one command that would. "programs" asks only for what the two
# programs need; without it, also what the tests need.
set -euo pipefail
packages=(cmake make g++)
[ "${1:-}" = programs ] || packages+=(pkg-config libgtest-dev libvterm-dev groff-base)
[ "${1:-}" = clang ] && packages=(clang)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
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
