#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR, checks the tree, the man pages
# and the installed programs, then uninstalls and checks nothing is left.
# Then installs a kit under a scratch prefix, copies it into a door
# directory as a sysop would and runs a visit through each shipped script.
set -euo pipefail
build=$1
source=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
prefix=/usr/local
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$dest" cmake --install "$build" --strip --prefix "$prefix" >/dev/null
root=$dest$prefix
expected="bin/oraclum
bin/quoteview
share/man/man1/oraclum.1
share/man/man1/quoteview.1
share/oraclum/QUOTE.DAT
share/oraclum/QUOTE.PTR
share/oraclum/door.cfg
share/oraclum/examples/door32.sys
share/oraclum/hosts/magicka-door
share/oraclum/hosts/talisman-door
share/oraclum/installed-dirs
share/oraclum/installed-files
share/oraclum/run-door"
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed tree differs:
$actual"
# The uninstall's list is the install's own record: every file but the two lists.
recorded=$(sort "$root/share/oraclum/installed-files")
[ "$recorded" = "$(grep -v '/installed-' <<<"$expected")" ] || fail "installed-files lists:
$recorded"
scripts="run-door hosts/magicka-door hosts/talisman-door"
for f in bin/oraclum bin/quoteview; do
  [ -x "$root/$f" ] || fail "$f is not executable"
  if command -v readelf >/dev/null; then
    readelf -S "$root/$f" | grep -q -e '\.symtab' -e '\.debug_' && fail "$f is not stripped"
  fi
done
for f in $scripts; do
  [ -x "$root/share/oraclum/$f" ] || fail "$f is not executable"
  sh -n "$root/share/oraclum/$f" || fail "$f is not a valid shell script"
  grep -q "exec $prefix/bin/oraclum " "$root/share/oraclum/$f" || fail "$f does not name $prefix/bin/oraclum"
  grep -q '@[A-Z_]*@' "$root/share/oraclum/$f" && fail "$f has an unreplaced placeholder"
done
cmp -s "$root/share/oraclum/QUOTE.DAT" "$source/data/QUOTE.DAT" || fail "QUOTE.DAT differs"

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

# Installed twice, as by an upgrade: one uninstall still removes it all.
DESTDIR="$dest" cmake --install "$build" --strip --prefix "$prefix" >/dev/null
"$source/tools/uninstall.sh" "$root"
left=$(cd "$dest" && find . -mindepth 1 | sort)
[ "$left" = "./usr" ] || fail "left after uninstall: $left"

# A directory that was there before the install stays after the uninstall.
mkdir -p "$dest/pre/bin"
cmake --install "$build" --strip --prefix "$dest/pre" >/dev/null
"$source/tools/uninstall.sh" "$dest/pre"
left=$(cd "$dest/pre" && find . -mindepth 1)
[ "$left" = "./bin" ] || fail "uninstall removed or left the wrong directories: $left"
rm -rf "$dest/pre"
# With nothing recorded there, the uninstall says so rather than succeed.
if out=$("$source/tools/uninstall.sh" "$dest/none" 2>&1); then fail "uninstall of nothing succeeded"; fi
case $out in *"nothing recorded as installed"*) ;; *) fail "uninstall of nothing: $out" ;; esac

# The kit as a sysop uses it: installed, copied into the door's directory,
# each script run by the host from elsewhere with the caller on standard
# input and output.
kitprefix=$dest/kit
cmake --install "$build" --strip --prefix "$kitprefix" >/dev/null
door=$dest/door
bbs=$dest/bbs
mkdir -p "$door" "$bbs/node1" "$bbs/temp/1"
cp -R "$kitprefix/share/oraclum/." "$door/"
sed -i "1s|.*|$bbs/node%PCBNODE%/door32.sys|" "$door/door.cfg"
# The host scripts go into the door's directory, as their comments say.
cp "$door/hosts/magicka-door" "$door/hosts/talisman-door" "$door/"
sed -i "s|^bbs_path=.*|bbs_path=$bbs|" "$door/magicka-door"
sed -i "s|^temp_path=.*|temp_path=$bbs/temp|" "$door/talisman-door"
visit() {  # script drop-file args...
  local script=$1 drop=$2
  shift 2
  cp "$door/examples/door32.sys" "$drop"
  local out rc=0
  # The caller presses a key and hangs up: the visit is served and written back either way.
  out=$(cd / && printf k | "$door/$script" "$@" 2>&1) || rc=$?
  [ $rc -eq 0 ] || fail "$script: exit code $rc: $out"
  case $out in *"Your Quote of the Day"*) ;; *) fail "$script: no visit: $out" ;; esac
  [ "$(wc -l <"$drop")" -eq 11 ] || fail "$script: the drop file did not come back whole"
  sed -n 9p "$drop" | grep -qx -e $'45\r' -e $'44\r' || fail "$script: line 9 of the drop file is $(sed -n 9p "$drop")"
}
visit run-door "$bbs/node1/door32.sys" 1
visit magicka-door "$bbs/node1/door32.sys" 1 5
visit talisman-door "$bbs/temp/1/door32.sys" 1
echo "install tree, man pages, uninstall and the kit's scripts OK"
