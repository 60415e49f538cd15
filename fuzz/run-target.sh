#!/usr/bin/env bash
# One fuzz target's short run, as make test gives it: first every input kept in
# fuzz/regressions/NAME (each must pass), then SECONDS of fuzzing from the
# seeds. A crash, a sanitizer report or a hang (an input that runs longer than
# the timeout) fails the run; the input is kept in ARTIFACT-DIR.
#   fuzz/run-target.sh TARGET SEED-DIR REGRESSION-DIR SECONDS ARTIFACT-DIR
set -euo pipefail
if [ $# -ne 5 ]; then
  echo "usage: $0 TARGET SEED-DIR REGRESSION-DIR SECONDS ARTIFACT-DIR" >&2
  exit 2
fi
target=$1
seeds=$2
regressions=$3
seconds=$4
artifacts=$5
name=$(basename "$target")
# A normal input runs in well under a second, even under the sanitizers on a
# busy machine; ten seconds is a hang.
timeout_seconds=10
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A target that makes files (reader_fuzz's book folder) makes them here, so a
# run that ends in a crash leaves nothing behind.
export TMPDIR=$work

# Each kept input alone, so that every one that fails is named.
failed=0
for input in "$regressions"/*; do
  [ -f "$input" ] || continue
  if ! "$target" -timeout=$timeout_seconds -artifact_prefix="$work/" "$input" >"$work/log" 2>&1; then
    grep -v '^INFO:' "$work/log" | head -n 30
    echo "== $name: the kept input $input fails" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] || exit 1

echo "== $name: $seconds s from the seeds of $seeds"
mkdir "$work/corpus"
status=0
"$target" -max_total_time="$seconds" -timeout=$timeout_seconds -print_final_stats=1 \
  -artifact_prefix="$artifacts/$name-" "$work/corpus" "$seeds" >"$work/log" 2>&1 || status=$?
if [ $status -ne 0 ]; then
  tail -n 80 "$work/log"
  echo "== $name: fault found; the input is in $artifacts" >&2
  exit 1
fi
runs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$work/log")
edges=$(grep -o 'cov: [0-9]*' "$work/log" | tail -n 1 | cut -d' ' -f2)
echo "== $name: no fault; $runs runs, coverage $edges edges, $(ls "$work/corpus" | wc -l) new inputs"
