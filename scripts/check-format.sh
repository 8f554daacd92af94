#!/usr/bin/env bash
# Checks C++ files against .clang-format without changing them: lists each file clang-format would
# change, with the number of its lines that would change, and fails when there is any.
# Usage: scripts/check-format.sh [FILE...]   (default: every .h and .cpp file under git, but for
# the benchmarks' third-party copy in bench/third_party)
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.h' '*.cpp' ':!:bench/third_party/**')
fi
changed_files=0
changed_lines=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  # Lines of the file that the formatted text replaces.
  n=$("$format" --style=file "$f" | diff "$f" - | grep -c '^<' || true)
  if [ "$n" -gt 0 ]; then
    echo "$f: $n line(s) would change"
    changed_files=$((changed_files + 1))
    changed_lines=$((changed_lines + n))
  fi
done
echo "${#files[@]} file(s) checked; $changed_files would change ($changed_lines line(s))"
[ "$changed_files" -eq 0 ]
