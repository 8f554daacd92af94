#!/usr/bin/env bash
# Runs each fuzzer on its seed corpus for FUZZ_SECONDS (default 5) seconds, all side by side
# (each is one process); a crash in any fails the run, after every fuzzer has ended.
# `make check` runs them briefly, `make fuzz` for a minute each.
set -euo pipefail
build=${1:-build-asan}
seconds=${FUZZ_SECONDS:-5}
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names=()
pids=()
for fuzzer in "$build"/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer" | sed 's/^fuzz_//')
  mkdir -p "$work/$name" "$work/artifacts-$name"
  echo "fuzzing $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/artifacts-$name/" "$work/$name" "fuzz/corpus/$name" 2>"$work/$name.log" &
  names+=("$name")
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    echo "$name: $(tail -n 1 "$work/$name.log")"
    continue
  fi
  failed=1
  echo "$name FAILED:"
  tail -n 40 "$work/$name.log"
  for a in "$work/artifacts-$name"/*; do
    [ -e "$a" ] && { echo "artifact: $a"; od -c "$a" | head -n 20; }
  done
done
exit $failed
