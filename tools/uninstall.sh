#!/usr/bin/env bash
# Removes what `make install` put under the given prefix (DESTDIR included).
set -euo pipefail
root=${1:?usage: uninstall.sh PREFIX}
rm -f "$root/bin/oraclum" "$root/bin/quoteview" \
  "$root/share/man/man1/oraclum.1" "$root/share/man/man1/quoteview.1"
rm -f "$root/share/oraclum/QUOTE.DAT" "$root/share/oraclum/QUOTE.PTR" \
  "$root/share/oraclum/door.cfg" "$root/share/oraclum/run-door"
rmdir "$root/share/oraclum" 2>/dev/null || true
