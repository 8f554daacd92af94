#!/usr/bin/env bash
# The screenshots of the user guide (docs/handleiding/afbeeldingen), made from the real program
# under a private X server with a window manager: it opens the shipped balcony example, solved
# into a scratch folder, and uses the menus and keys as a person would. Run it again when a
# window changes, and look at the pictures before committing them.
# Usage: scripts/make-guide-shots.sh [PROGRAM] [OUT_DIR]   (defaults build/bin/velda, docs/handleiding/afbeeldingen)
# Needs xvfb, openbox, xdotool and imagemagick (scripts/install-deps.sh installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$root/build/bin/velda}")
out=$(realpath -m "${2:-$root/docs/handleiding/afbeeldingen}")
cli=$(dirname "$exe")/velda-cli
[ -x "$exe" ] && [ -x "$cli" ] || { echo "no program at $exe (build first)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
cp "$root/examples/balcony.vdt" "$work/balkon.vdt"
OMP_NUM_THREADS=2 "$cli" solve "$work/balkon.vdt" --quiet >/dev/null
# A section through the slab as the graphical output draws it (the same drawing code).
"$cli" picture "$work/balkon.vdt" -o "$work/doorsnede.png" --projection 3 --fill temperatures --isotherms \
    --size 800x600 --cut 0,25,6,12,0,24
convert "$work/doorsnede.png" -strip -colors 256 PNG8:"$out/doorsnede.png"

# The X server picks a free display and writes its number to a pipe.
fifo=$work/display; mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 & xpid=$!
read -r -t 20 dnum <"$fifo"
export DISPLAY=:$dnum HOME=$work XDG_CONFIG_HOME=$work/config
cleanup() { kill "${vpid:-}" "${wpid:-}" "$xpid" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
openbox >/dev/null 2>&1 & wpid=$!
sleep 0.5

"$exe" "$work/balkon.vdt" >"$work/velda.log" 2>&1 & vpid=$!
main=""
for _ in $(seq 1 100); do
    main=$(xdotool search --onlyvisible --name '^VELDA' 2>/dev/null | head -1) && [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || { echo "no VELDA window; see the log:" >&2; cat "$work/velda.log" >&2; exit 1; }
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
sleep 1

# shot NAME [GEOMETRY]: the main window, or a part of the screen (WxH+X+Y); quantised to keep the
# PNG small.
shot() {
    local name=$1 crop=${2:-}
    sleep 0.6
    import -window root "$work/screen.png"
    if [ -n "$crop" ]; then convert "$work/screen.png" -crop "$crop" +repage "$work/screen.png"; fi
    convert "$work/screen.png" -strip -colors 256 PNG8:"$out/$name.png"
    echo "$out/$name.png $(du -k "$out/$name.png" | cut -f1) KB"
}
# dialog NAME: the active top-level window (a dialog) alone.
dialog() {
    local name=$1 win
    sleep 0.8
    win=$(xdotool getactivewindow)
    import -window "$win" -frame "$work/screen.png" 2>/dev/null || import -window "$win" "$work/screen.png"
    convert "$work/screen.png" -strip -colors 256 PNG8:"$out/$name.png"
    echo "$out/$name.png $(du -k "$out/$name.png" | cut -f1) KB"
}
key() { xdotool key --delay 80 "$@"; sleep 0.4; }

shot hoofdvenster
# The tables of the model as the program arranges them.
shot kleuren 900x175+0+600
shot afmetingen 385x345+895+78
shot resultaten 385x345+895+428
# The 3D view with the calculated temperatures (the tool bar's "Toon Temperaturen").
key ctrl+alt+i
xdotool mousemove 677 57 click 1
xdotool mousemove 1000 790
shot temperaturen 900x525+0+78
# The dialogs of the Bestand and Bewerken menus, each closed again with Escape.
key ctrl+n; dialog nieuw; key Escape
key alt+w r; dialog rastervlakken; key Escape
key alt+w t; dialog titel; key Escape
# The output windows.
key alt+u g; sleep 1.5; dialog grafische-uitvoer; key Escape; sleep 0.5
key alt+u t; sleep 1.5; dialog tekstuitvoer; key Escape; sleep 0.5
key alt+r g; dialog rapportage; key Escape
# The blocks and flanking-elements tables and the section editor.
key ctrl+alt+f; sleep 0.5; shot flankerend
key ctrl+alt+b; shot blokken 385x345+895+78
key ctrl+alt+e; sleep 1; shot tekenen
