#!/usr/bin/env bash
# Runs each fuzzer on its seed corpus for FUZZ_SECONDS (default 5) seconds; a crash fails the run.
# `make check` runs them briefly, `make fuzz` for a minute each.
set -euo pipefail
build=${1:-build-asan}
seconds=${FUZZ_SECONDS:-5}
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for fuzzer in "$build"/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer" | sed 's/^fuzz_//')
  mkdir -p "$work/$name"
  echo "fuzzing $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" "$work/$name" "fuzz/corpus/$name" 2>"$work/$name.log" || {
    tail -n 40 "$work/$name.log"
    for a in "$work"/crash-* "$work"/leak-* "$work"/timeout-*; do
      [ -e "$a" ] && { echo "artifact: $a"; od -c "$a" | head -n 20; }
    done
    exit 1
  }
  tail -n 1 "$work/$name.log"
done
