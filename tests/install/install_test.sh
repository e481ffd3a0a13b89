#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR, checks the tree, the man pages
# and the installed programs, then uninstalls and checks nothing is left.
set -euo pipefail
build=$1
source=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
prefix=/usr/local
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >/dev/null
root=$dest$prefix
expected="bin/oraclum
bin/quoteview
share/man/man1/oraclum.1
share/man/man1/quoteview.1
share/oraclum/QUOTE.DAT
share/oraclum/QUOTE.PTR
share/oraclum/door.cfg
share/oraclum/run-door"
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed tree differs:
$actual"
for f in bin/oraclum bin/quoteview share/oraclum/run-door; do
  [ -x "$root/$f" ] || fail "$f is not executable"
done
cmp -s "$root/share/oraclum/QUOTE.DAT" "$source/data/QUOTE.DAT" || fail "QUOTE.DAT differs"
sh -n "$root/share/oraclum/run-door" || fail "run-door is not a valid shell script"

"$root/bin/oraclum" --version </dev/null | grep -qx "oraclum [0-9.]*" || fail "oraclum --version"
for page in oraclum quoteview; do
  man=$root/share/man/man1/$page.1
  grep -q '@[A-Z_]*@' "$man" && fail "$page.1 has an unreplaced placeholder"
  grep -q "$prefix/share/oraclum" "$man" || [ $page = quoteview ] || fail "$page.1 does not name the data directory"
  if command -v groff >/dev/null; then
    warnings=$(groff -man -ww -Tutf8 -z "$man" 2>&1)
    [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
  fi
done

"$source/tools/uninstall.sh" "$root"
left=$(find "$root" -type f)
[ -z "$left" ] || fail "left after uninstall: $left"
echo "install tree, man pages and uninstall OK"
