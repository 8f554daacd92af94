#!/usr/bin/env bash
# The main job on the shipped example: check it and convert it to JSON and back; the later
# steps (solve, reports, pictures) run when velda-cli has those commands.
set -euo pipefail
cli=$1
model=$2
out=$3
mkdir -p "$out"
name=$(basename "$model" .vdt)
work="$out/$name.vdt"
cp "$model" "$work"

has() { "$cli" --help | grep -q "^  $1 "; }
step() { echo; echo "\$ velda-cli $*"; "$cli" "$@"; }

step check "$work"
step convert "$work" "$out/$name.json"
step convert "$out/$name.json" "$out/$name-again.vdt"
cmp "$work" "$out/$name-again.vdt" && echo "(the model file and its JSON form convert to the same bytes)"
if has solve; then
  step solve "$work"
fi
if has report; then
  # The results, analysis and corner-node reports need the field of a calculation.
  kinds=input
  if [ -f "${work%.vdt}.sol" ]; then kinds="input results analysis nodes"; fi
  for kind in $kinds; do
    step report "$work" --kind "$kind" -o "$out/$name-$kind.rtf"
  done
fi
if has picture; then
  # The Ymin face of the cut box is the symmetry plane through the balcony slab (Z is up); the
  # perspective is the 3D view's.
  step picture "$work" -o "$out/$name-section.png" --projection 3 --fill temperatures --isotherms
  step picture "$work" -o "$out/$name-perspective.png" --fill temperatures --isotherms
fi
echo
echo "Demo output is in $out"
