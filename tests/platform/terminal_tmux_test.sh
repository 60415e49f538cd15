#!/usr/bin/env bash
# The terminal host in a real terminal (tmux): it takes the alternate screen,
# draws in colour, and leaves the terminal as it found it (modes and screen)
# whichever way the program ends: its own way out, SIGTERM, SIGHUP, Ctrl+C, and
# Ctrl+Z followed by `fg`.
#
#   terminal_tmux_test.sh stub   PROGRAM
#   terminal_tmux_test.sh reader FOLIAN FOLIAN-MAKE
#
# "stub" runs the tests' stand-in program (it shows "Ready", and Escape makes it
# show "Bye" and end); "reader" runs folian in a directory made by
# `folian-make --plain` (title screen, then Escape and Enter quit through the
# exit menu). Exits 77 (skipped) when tmux is missing.
set -u

kind=${1:?kind}
program=$(realpath "${2:?program}")
command -v tmux >/dev/null 2>&1 || { echo "tmux is missing: skipped"; exit 77; }

work=$(mktemp -d)
socket=""
runs=0
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL ($current): $*"
  tmux -L "$socket" capture-pane -p 2>/dev/null | sed 's/^/  | /'
  failures=$((failures + 1))
}

if [ "$kind" = reader ]; then
  make=$(realpath "${3:?folian-make}")
  mkdir -p "$work/book"
  for n in $(seq 40); do
    echo "Paragraph $n of a plain book made for the terminal test. It has a few sentences,"
    echo "so that the reader has pages to lay out; nothing in it matters."
    echo
  done >"$work/plain.txt"
  if ! "$make" --plain "$work/plain.txt" -o "$work/book" >"$work/make.log" 2>&1; then
    echo "folian-make failed:"; cat "$work/make.log"; exit 1
  fi
  ready_text="Reading in the text|Press F1"
  page_text="Paragraph 1 "
  quit_keys=(Escape)
  quit_keys_after=(Escape Enter)
  run_dir="$work/book"
else
  ready_text="Ready"
  page_text="Ready"
  quit_keys=()
  quit_keys_after=(Escape)
  run_dir="$work"
fi

# Waits (up to 10 s) until the pane matches a pattern (or, with !, no longer does).
wait_for() {
  local negate=0 pattern=$1
  if [ "$pattern" = "!" ]; then negate=1; pattern=$2; fi
  for _ in $(seq 100); do
    if tmux -L "$socket" capture-pane -p 2>/dev/null | grep -Eq "$pattern"; then
      [ $negate = 0 ] && return 0
    else
      [ $negate = 1 ] && return 0
    fi
    sleep 0.1
  done
  return 1
}

wait_file() {
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}

alternate_on() { tmux -L "$socket" display -p '#{alternate_on}' 2>/dev/null; }

start() {
  rm -f "$work"/before "$work"/after "$work"/rc "$work"/pid
  [ -n "$socket" ] && tmux -L "$socket" kill-server 2>/dev/null
  runs=$((runs + 1))
  socket="folian-test-$$-$runs"  # a fresh server for each run: no race with the last one's exit
  tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 30 "env -i PATH=$PATH HOME=$HOME TERM=xterm-256color COLORTERM=truecolor bash --norc --noprofile -i"
  tmux -L "$socket" send-keys "PS1='prompt$ '; cd '$run_dir'; clear" Enter
  wait_for 'prompt\$' || fail "no shell"
  tmux -L "$socket" send-keys "stty -g > '$work/before'; sh -c 'echo \$\$ > \"$work/pid\"; exec \"$program\"'; echo \$? > '$work/rc'" Enter
  wait_for "$ready_text" || { fail "the program did not show its first screen"; return 1; }
  [ "$(alternate_on)" = 1 ] || fail "not on the alternate screen"
  tmux -L "$socket" capture-pane -p -e | grep -q '38;2;' || fail "no 24-bit colour drawn"
  for key in "${quit_keys[@]}"; do tmux -L "$socket" send-keys "$key"; sleep 0.3; done
  return 0
}

wait_gone() {
  local pid
  pid=$(cat "$work/pid" 2>/dev/null) || return 1
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

# The program has ended: the shell's next command sees the modes it had
# before, on the normal screen, and its typing echoes.
check_restored() {
  wait_gone || { fail "the program did not end"; return; }
  wait_for 'prompt\$ *$' || { fail "no prompt after the program"; return; }
  [ "$(alternate_on)" = 0 ] || fail "the alternate screen was not left"
  tmux -L "$socket" send-keys "stty -g > '$work/after'" Enter
  wait_file "$work/after" || { fail "the shell did not run a command after the program"; return; }
  cmp -s "$work/before" "$work/after" || fail "terminal modes differ: $(cat "$work/before") / $(cat "$work/after")"
  wait_for "stty -g > '$work/after'" || fail "typing does not echo after the program"
}

current="own way out"
if start; then
  for key in "${quit_keys_after[@]}"; do tmux -L "$socket" send-keys "$key"; sleep 0.3; done
  check_restored
  [ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "exit code $(cat "$work/rc" 2>/dev/null)"
  [ "$kind" = stub ] && ! wait_for '^Bye' && fail "the last screen's text is not left on the normal screen"
fi

for signal in TERM HUP INT; do
  current="SIG$signal"
  if start; then
    wait_file "$work/pid" && kill -s "$signal" "$(cat "$work/pid")"
    check_restored
  fi
done

current="Ctrl+C typed"
if start; then
  tmux -L "$socket" send-keys C-c
  check_restored
fi

current="Ctrl+Z and fg"
if start; then
  tmux -L "$socket" send-keys C-z
  wait_for 'prompt\$' || fail "Ctrl+Z did not stop the program"
  [ "$(alternate_on)" = 0 ] || fail "the alternate screen stayed while stopped"
  tmux -L "$socket" send-keys "stty -g > '$work/stopped'" Enter
  wait_file "$work/stopped" && sleep 0.2
  cmp -s "$work/before" "$work/stopped" || fail "terminal modes differ while stopped"
  tmux -L "$socket" send-keys "fg" Enter
  wait_for "$page_text" || fail "fg did not show the page again"
  [ "$(alternate_on)" = 1 ] || fail "fg did not take the alternate screen again"
  for key in "${quit_keys_after[@]}"; do tmux -L "$socket" send-keys "$key"; sleep 0.3; done
  check_restored
fi

if [ "$kind" = reader ]; then
  # A paste of 67 characters into the find prompt arrives whole (the prompt
  # takes at most 67), é included as the book's own code.
  current="paste into the find prompt"
  paste_text="Café: the keeper's daughter rowed out to the wreck at dawn, unafrai"
  if start; then
    wait_for "$page_text" || fail "reading did not begin"
    tmux -L "$socket" send-keys f
    wait_for "Find:" || fail "no find prompt"
    tmux -L "$socket" set-buffer -- "$paste_text"
    tmux -L "$socket" paste-buffer -p
    wait_for "Find: +$paste_text" || fail "the pasted text did not arrive whole"
    tmux -L "$socket" send-keys Escape
    sleep 0.3
    for key in "${quit_keys_after[@]}"; do tmux -L "$socket" send-keys "$key"; sleep 0.3; done
    check_restored
  fi
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "terminal restored on every way out"
