#!/usr/bin/env bash
# The installed program, as a user meets it: `cmake --install` into a fresh
# prefix puts every file where it belongs; the man pages render without a
# warning; the Debian package holds exactly what the install puts down; and
# the installed reader, started in tmux from another folder, reads the
# installed sample book and keeps its settings under XDG_CONFIG_HOME, writing
# nothing under the prefix.
# Usage: install_test.sh SOURCE_DIR BINARY_DIR
set -u
source_dir=$1
binary_dir=$2
work=$(mktemp -d)
session="folian-install-$$"
cleanup() { tmux kill-session -t "$session" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$work/prefix"
cmake --install "$binary_dir" --prefix "$prefix" >/dev/null || fail "cmake --install"
for f in bin/folian bin/folian-make bin/folian-script \
  share/folian/books/sample/FOLIAN.DCO share/folian/books/sample/FOLIAN.TCO share/folian/books/sample/FOLIAN.BKI \
  share/man/man1/folian.1 share/man/man1/folian-make.1 share/man/man1/folian-script.1 \
  share/doc/folian/README.md; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done

# Each man page renders, and groff has nothing to warn about.
for page in "$prefix"/share/man/man1/*.1; do
  warnings=$(cd "$prefix/share/man" && groff -wall -man -Tutf8 -t "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  out=$(cd "$prefix/share/man" && MANWIDTH=80 man -l "$page" 2>&1) || fail "man -l $(basename "$page")"
  grep -q "NAME" <<<"$out" || fail "man -l $(basename "$page") shows no NAME"
done

# The package lists what the install put down (paths under /usr).
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  (cd "$work" && cpack -G DEB -B "$work/deb" --config "$binary_dir/CPackConfig.cmake" >/dev/null 2>&1) ||
    fail "cpack"
  deb=$(ls "$work"/deb/folian_*.deb 2>/dev/null | head -1)
  [ -n "$deb" ] || fail "no package made"
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort >"$work/in-package"
  (cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/installed"
  diff -u "$work/installed" "$work/in-package" || fail "the package and the install differ"
  dpkg-deb -f "$deb" Depends | grep -q "libc6" || fail "the package has no shared-library dependencies"
  dpkg-deb -f "$deb" Recommends | grep -q "libcups2" || fail "the package does not recommend libcups2"
fi

# The installed reader in tmux, from a folder without a book.
command -v tmux >/dev/null || { echo "tmux missing: the reader's part skipped"; exit 0; }
mkdir -p "$work/home/elsewhere" "$work/config"
touch "$work/stamp"
wait_for() {  # text, seconds
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    tmux capture-pane -t "$session" -p 2>/dev/null | grep -qF "$1" && return 0
    sleep 0.2
  done
  echo "did not see: $1"
  tmux capture-pane -t "$session" -p
  return 1
}
tmux new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work/home/elsewhere' && HOME='$work/home' XDG_CONFIG_HOME='$work/config' '$prefix/bin/folian' '$prefix/share/folian/books/sample'; echo FOLIAN-ENDED \$?; sleep 30"
wait_for "press any other key now to begin reading the book." 20 || fail "title screen"
tmux send-keys -t "$session" Enter
wait_for "THE LAMP AT SKERRY HEAD" 10 || fail "first page"
tmux send-keys -t "$session" PgDn
sleep 0.3
tmux send-keys -t "$session" e
wait_for "Exit: save the current configuration" 10 || fail "exit menu"
tmux send-keys -t "$session" Enter
wait_for "FOLIAN-ENDED" 20 || fail "the reader did not end"

saved=$(find "$work/config/folian" -name FOLIAN.CNF 2>/dev/null | head -1)
[ -n "$saved" ] || fail "no FOLIAN.CNF under XDG_CONFIG_HOME"
written=$(find "$prefix" -newer "$work/stamp" -type f)
[ -z "$written" ] || fail "written under the prefix: $written"
[ -z "$(ls -A "$work/home/elsewhere")" ] || fail "written into the current folder: $(ls -A "$work/home/elsewhere")"
echo "install: files, man pages, package and the installed reader's settings under $saved"
