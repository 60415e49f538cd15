#!/usr/bin/env bash
# `make run` on a fresh clone, in tmux: the title screen appears, then a key
# shows the first page of the book, and the exit menu ends the program.
# Usage: make_run_tmux_test.sh SOURCE_DIR
set -u
source_dir=$1
command -v tmux >/dev/null || { echo "tmux missing: skipped"; exit 77; }
git -C "$source_dir" rev-parse HEAD >/dev/null 2>&1 || { echo "not a git checkout: skipped"; exit 77; }
work=$(mktemp -d)
session="folian-make-run-$$"
cleanup() { tmux kill-session -t "$session" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
git clone -q "$source_dir" "$work/clone" || exit 1

wait_for() {  # text, seconds
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    tmux capture-pane -t "$session" -p 2>/dev/null | grep -qF "$1" && return 0
    sleep 0.5
  done
  echo "did not see: $1"
  tmux capture-pane -t "$session" -p
  return 1
}

tmux new-session -d -s "$session" -x 100 -y 30 "cd '$work/clone' && make run; echo MAKE-RUN-ENDED \$?; sleep 30"
wait_for "press any other key now to begin reading the book." 900 || exit 1
wait_for "by" 5 || exit 1
tmux send-keys -t "$session" Enter
wait_for "THE LAMP AT SKERRY HEAD" 10 || exit 1
tmux send-keys -t "$session" q
wait_for "Quit: forget all changes made in this session" 10 || exit 1
tmux send-keys -t "$session" Enter
wait_for "MAKE-RUN-ENDED 0" 20 || exit 1
echo "make run: title screen, first page and exit seen"
