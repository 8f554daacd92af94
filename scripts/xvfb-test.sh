#!/usr/bin/env bash
# Runs one GUI test under a virtual X server of its own: Xvfb chooses a free display number
# itself (-displayfd) and says it once it accepts connections, so that many tests may start at
# once (xvfb-run -a can give two of them the same number, and one then fails to connect).
# Usage: xvfb-test.sh COMMAND [ARGUMENTS...]
set -euo pipefail
number=$(mktemp)
log=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" 2>"$log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$number" "$log"' EXIT
for _ in $(seq 1 200); do
  [ -s "$number" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "xvfb-test: Xvfb did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.05
done
[ -s "$number" ] || { echo "xvfb-test: Xvfb gave no display number within 10 s" >&2; exit 1; }
DISPLAY=":$(tr -d '[:space:]' <"$number")" "$@"
