#!/usr/bin/env bash
# Removes what `make install` put under the given prefix (DESTDIR included),
# as the install recorded it in share/oraclum/installed-files, then the
# directories that install made (share/oraclum/installed-dirs) and the kit's
# own, when they are empty.
set -euo pipefail
root=${1:?usage: uninstall.sh PREFIX}
kit=share/oraclum
list=$root/$kit/installed-files
if [ ! -f "$list" ]; then
  echo "uninstall: $list is missing: nothing recorded as installed under $root" \
    "(make install with the same PREFIX and DESTDIR records it)" >&2
  exit 1
fi
dirs="$kit"
while IFS= read -r file; do
  case /$file/ in
    //) continue ;;
    //* | */../*) echo "uninstall: $file is not under $root: left alone" >&2; continue ;;
  esac
  rm -f "$root/$file"
  case $file in "$kit"/*/*) dirs="$dirs ${file%/*}" ;; esac
done <"$list"
made=
if [ -f "$root/$kit/installed-dirs" ]; then
  made=$(cat "$root/$kit/installed-dirs")
fi
rm -f "$list" "$root/$kit/installed-dirs"
# The kit's own directories always go when empty; the others only when the
# install made them. Deepest first.
for dir in $(printf '%s\n' $dirs $made | sort -ru); do
  if [ "$dir" = . ]; then path=$root; else path=$root/$dir; fi
  rmdir "$path" 2>/dev/null || true
done
