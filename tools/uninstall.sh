#!/usr/bin/env bash
# Removes what `make install` put under the given prefix (DESTDIR included),
# then the directories that install made, when they are empty.
set -euo pipefail
root=${1:?usage: uninstall.sh PREFIX}
kit=$root/share/oraclum
rm -f "$root/bin/oraclum" "$root/bin/quoteview" \
  "$root/share/man/man1/oraclum.1" "$root/share/man/man1/quoteview.1"
rm -f "$kit/QUOTE.DAT" "$kit/QUOTE.PTR" "$kit/door.cfg" "$kit/run-door" \
  "$kit/hosts/magicka-door" "$kit/hosts/talisman-door" "$kit/examples/door32.sys"
made=
if [ -f "$kit/installed-dirs" ]; then
  made=$(cat "$kit/installed-dirs")
  rm -f "$kit/installed-dirs"
fi
# The kit's own directories always go when empty; the others only when the
# install made them. Deepest first.
for dir in $(printf '%s\n' share/oraclum/hosts share/oraclum/examples share/oraclum $made |
             sort -ru); do
  if [ "$dir" = . ]; then path=$root; else path=$root/$dir; fi
  rmdir "$path" 2>/dev/null || true
done
