#!/usr/bin/env bash
# Installs the built Debian package with apt, uses the installed programs as a user would and
# removes the package again: lintian, velda-cli check, validate and solve on an installed
# example, and the desktop program's first window on a model under Xvfb.
# Usage: scripts/check-package.sh [BUILD]     (as root; says that it skipped otherwise)
set -euo pipefail
build=${1:-build}

if [ "$(id -u)" -ne 0 ]; then
    echo "check-package: skipped (installing a package needs root)"
    exit 0
fi
debs=("$build"/package/velda_*.deb)
[ -f "${debs[0]}" ] || { echo "check-package: no package in $build/package (make package)" >&2; exit 1; }
deb=$(realpath "${debs[0]}")
echo "check-package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KB, installed $(dpkg-deb -f "$deb" Installed-Size) KB"

if ! lint=$(lintian --fail-on error "$deb" 2>&1); then
    echo "$lint" >&2
    echo "check-package: lintian reports errors" >&2
    exit 1
fi
echo "$lint" | grep -v 'root privileges' || true

# One installation at a time on this machine: other builds may check their package beside us.
exec 9>/tmp/velda-check-package.lock
flock 9
if dpkg-query -W -f='${Status}' velda 2>/dev/null | grep -q 'install ok installed'; then
    echo "check-package: skipped (a velda package is installed here already; it is left alone)"
    exit 0
fi

work=$(mktemp -d)
apt=(apt-get -o DPkg::Lock::Timeout=600 -y -q --no-install-recommends)
cleanup() {
    [ -n "${vpid:-}" ] && kill "$vpid" 2>/dev/null
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge velda >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive "${apt[@]}" install "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; echo "check-package: apt-get install failed" >&2; exit 1; }
before=$(find /usr/share/velda | sort)

# A user of their own: a home, configuration and results that are theirs.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config OMP_NUM_THREADS=2
mkdir -p "$HOME"
cd "$work"
[ "$(command -v velda)" = /usr/bin/velda ] && [ "$(command -v velda-cli)" = /usr/bin/velda-cli ] ||
    { echo "check-package: velda and velda-cli are not in /usr/bin" >&2; exit 1; }
man -w velda velda-cli >/dev/null
[ -s /usr/share/velda/handleiding/index.html ] || { echo "check-package: no user guide" >&2; exit 1; }
cp /usr/share/velda/examples/balcony.vdt .
velda-cli check balcony.vdt >/dev/null
velda-cli validate --levels 2 >validate.txt || { cat validate.txt >&2; exit 1; }
velda-cli solve balcony.vdt --quiet >solve.txt
[ -s balcony.sol ] || { echo "check-package: velda-cli solve wrote no results" >&2; exit 1; }
grep -q '^  f  \[-\]' solve.txt

# The desktop program on the model: its window, with the model's name in the title.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    start=$(date +%s%N)
    velda balcony.vdt >velda.log 2>&1 & vpid=$!
    for i in $(seq 1 200); do
        xdotool search --onlyvisible --name "VELDA - balcony.vdt" >/dev/null 2>&1 && break
        kill -0 $vpid 2>/dev/null || { echo "check-package: velda exited early" >&2; cat velda.log >&2; exit 1; }
        sleep 0.05
    done
    xdotool search --onlyvisible --name "VELDA - balcony.vdt" >/dev/null 2>&1 ||
        { echo "check-package: no velda window after 10 s" >&2; cat velda.log >&2; kill $vpid; exit 1; }
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    echo "check-package: velda showed balcony.vdt after $ms ms (polled every 50 ms)"
    kill $vpid; wait $vpid 2>/dev/null || true'

[ "$(find /usr/share/velda | sort)" = "$before" ] && [ ! -e /usr/bin/Kerno.prm ] ||
    { echo "check-package: the programs wrote into the installation" >&2; exit 1; }
dpkg --verify velda || { echo "check-package: installed files changed" >&2; exit 1; }
DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge velda >/dev/null
[ ! -e /usr/bin/velda ] && [ ! -e /usr/share/velda ] || { echo "check-package: files left after removal" >&2; exit 1; }
echo "check-package: installed, used and removed"
