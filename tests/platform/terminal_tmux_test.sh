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

# What the next start uses; each test sets what it needs and `reset_run` puts it back.
reset_run() {
  columns=100 rows=30 extra_env="LANG=C.UTF-8" program_args="" start_dir="$run_dir" colour_check=1
  ready="$ready_text"
}
reset_run

start() {
  rm -f "$work"/before "$work"/after "$work"/rc "$work"/pid
  [ -n "$socket" ] && tmux -L "$socket" kill-server 2>/dev/null
  runs=$((runs + 1))
  socket="folian-test-$$-$runs"  # a fresh server for each run: no race with the last one's exit
  tmux -L "$socket" -f /dev/null new-session -d -x "$columns" -y "$rows" "env -i PATH=$PATH HOME=$HOME TERM=xterm-256color COLORTERM=truecolor $extra_env bash --norc --noprofile -i"
  tmux -L "$socket" set -g status off  # the pane is the whole window: 80 x 24 is 80 x 24
  tmux -L "$socket" send-keys "PS1='prompt$ '; cd '$start_dir'; clear" Enter
  wait_for 'prompt\$' || fail "no shell"
  tmux -L "$socket" send-keys "stty -g > '$work/before'; sh -c 'echo \$\$ > \"$work/pid\"; exec \"$program\" $program_args'; echo \$? > '$work/rc'" Enter
  wait_for "$ready" || { fail "the program did not show its first screen"; return 1; }
  [ "$(alternate_on)" = 1 ] || fail "not on the alternate screen"
  [ $colour_check = 0 ] || tmux -L "$socket" capture-pane -p -e | grep -q '38;2;' || fail "no 24-bit colour drawn"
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

quit() {
  for key in "${quit_keys_after[@]}"; do tmux -L "$socket" send-keys "$key"; sleep 0.3; done
}

pane() { tmux -L "$socket" capture-pane -p; }

# Keys pressed while the terminal is too small wait until the page is shown:
# the keys that end the program do not end it unseen.
current="keys held while too small"
if start; then
  [ "$kind" = reader ] && { wait_for "$page_text" || fail "reading did not begin"; }
  tmux -L "$socket" resize-window -x 60 -y 20
  wait_for "at least 80 x 24" || fail "no notice at 60 x 20"
  quit
  sleep 1
  kill -0 "$(cat "$work/pid")" 2>/dev/null || fail "keys acted while the page could not be seen"
  tmux -L "$socket" resize-window -x 100 -y 30
  check_restored
fi

if [ "$kind" = reader ]; then
  current="--help and --version"
  for option in --help --version; do
    out=$("$program" $option 2>&1 </dev/null)
    rc=$?
    [ $rc = 0 ] || fail "$option: exit code $rc"
    printf '%s' "$out" | grep -q $'\x1b' && fail "$option wrote escape sequences"
  done
  "$program" --help 2>/dev/null | grep -q '^Usage: folian \[BOOK-DIRECTORY\]' || fail "--help prints no usage"
  "$program" --version 2>/dev/null | grep -q '^folian [0-9]' || fail "--version prints no version"
  "$program" --version 2>/dev/null | grep -q 'version' || fail "--version prints no book version"

  # Output not a terminal: the machine check's message reaches standard error too.
  current="output redirected"
  (cd "$run_dir" && "$program" >"$work/out" 2>"$work/err" </dev/null)
  rc=$?
  [ $rc = 1 ] || fail "exit code $rc with no terminal"
  grep -q "Sorry; this program needs a VGA display" "$work/err" || fail "the machine check is not on standard error"

  # 80 x 24: every line of the first pages is seen. A page is 25 rows of
  # three-line paragraphs, so the last row of the first page is the first line
  # of paragraph 9, and of the second page that of paragraph 17.
  current="80 x 24"
  columns=80 rows=24
  if start; then
    wait_for "$page_text" || fail "reading did not begin"
    seen=$(pane)
    for _ in 1 2 3 4; do
      tmux -L "$socket" send-keys PageDown
      sleep 0.5
      seen+=$'\n'$(pane)
    done
    for n in $(seq 1 17); do
      grep -q "Paragraph $n " <<<"$seen" || fail "paragraph $n was never on the screen"
    done
    quit
    check_restored
  fi
  reset_run

  # The wheel moves three lines: one paragraph.
  current="the wheel"
  if start; then
    wait_for "$page_text" || fail "reading did not begin"
    tmux -L "$socket" send-keys -H 1b 5b 3c 36 35 3b 31 30 3b 31 30 4d  # ESC [ < 65 ; 10 ; 10 M
    wait_for ! "Paragraph 1 " || fail "the wheel towards the reader did not move the page"
    pane | grep -q "Paragraph 2 " || fail "the wheel moved more than three lines"
    tmux -L "$socket" send-keys -H 1b 5b 3c 36 34 3b 31 30 3b 31 30 4d  # ESC [ < 64 ; 10 ; 10 M
    wait_for "Paragraph 1 " || fail "the wheel away from the reader did not move the page back"
    quit
    check_restored
  fi

  # folian DIR from another folder: the book from there, the settings here.
  current="folian DIR"
  start_dir="$work" program_args="book"
  if start; then
    wait_for "$page_text" || fail "reading did not begin"
    tmux -L "$socket" send-keys s
    sleep 0.5
    quit
    check_restored
    [ -f "$work/FOLIAN.CNF" ] || fail "the settings were not saved in the current directory"
    [ -e "$work/book/FOLIAN.CNF" ] && fail "the settings were saved in the book's folder"
  fi
  rm -f "$work/FOLIAN.CNF"
  reset_run

  # No book where it was looked for: the fatal error, then the folder and the usage.
  current="no book"
  start_dir="$work" program_args="$work/nothing/" ready="Cannot open FOLIAN.DCO" colour_check=0 quit_keys=()
  if start; then
    tmux -L "$socket" send-keys x
    check_restored
    tmux -L "$socket" capture-pane -p -J | grep -q "no book (FOLIAN.DCO, FOLIAN.TCO) in $work/nothing/; usage: folian \[BOOK-DIRECTORY\]" ||
      fail "no line naming the folder searched and the usage"
  fi
  quit_keys=(Escape)
  reset_run

  # NO_COLOR: the grey mode, in greys that differ from each other.
  current="NO_COLOR"
  extra_env="LANG=C.UTF-8 NO_COLOR=1" colour_check=0
  if start; then
    wait_for "$page_text" || fail "reading did not begin"
    colours=$(tmux -L "$socket" capture-pane -p -e | grep -oE '[34]8;2;[0-9]+;[0-9]+;[0-9]+' | sort -u)
    [ -n "$colours" ] || fail "no colours at all"
    awk -F';' '$3 != $4 || $4 != $5 { bad = 1 } END { exit bad }' <<<"$colours" || fail "colours that are not grey: $colours"
    [ "$(cut -d';' -f3 <<<"$colours" | sort -u | wc -l)" -ge 2 ] || fail "one grey only: the page cannot be read"
    quit
    check_restored
  fi
  reset_run

  # LANG=C: the nearest characters the charset has, not one byte of UTF-8.
  current="LANG=C"
  extra_env="LANG=C"
  if start; then
    wait_for "$page_text" || fail "reading did not begin"
    tmux -L "$socket" send-keys f
    wait_for "Find:" || fail "no find prompt"
    LC_ALL=C grep -q $'[\x80-\xff]' <<<"$(pane)" && fail "UTF-8 on the screen"
    tmux -L "$socket" send-keys Escape
    sleep 0.3
    quit
    check_restored
  fi
  reset_run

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
