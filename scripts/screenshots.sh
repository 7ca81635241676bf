#!/usr/bin/env bash
# Screenshots of the statement screens for the README: runs extrato-host on a fresh demo database
# under a virtual display (Xvfb), drives it with the keyboard (xdotool), as a user would, and saves
# PNG files of the windows (ImageMagick's import).
#
#   scripts/screenshots.sh [BUILD_DIR [OUTPUT_DIR]]      defaults: build docs
#
# Needs Xvfb, xdotool and ImageMagick (scripts/setup-debian.sh --with-screenshots installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
out=${2:-docs}
display=:${EXTRATO_SCREENSHOT_DISPLAY:-87}
host="$build/src/host/extrato-host"
[ -x "$host" ] || { echo "screenshots: $host not built" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d /tmp/extrato-screenshots.XXXXXX)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# the demo database, and the user's own configuration left alone
export EXTRATO_CONFIG="$work/extrato.conf" EXTRATO_ROLE_PASSWORD=verta
"$host" --db "sqlite:$work/demo" --create-demo &
pids+=($!)

# Waits for a window whose title is $1 and gives it the keyboard; prints its id.
window() {
  local id
  id=$(xdotool search --sync --onlyvisible --name "^$1\$" | head -n1)
  xdotool windowfocus --sync "$id"
  sleep 0.5
  echo "$id"
}
keys() { xdotool key --delay 80 "$@"; sleep 0.4; }
type_text() { xdotool type --delay 60 "$1"; sleep 0.3; }
shot() { sleep 0.8; import -window "$1" "$out/$2"; echo "screenshots: $out/$2"; }

browser=$(window "Lançamento de Extrato Bancário")
# the account of the demo's company 1 at Bradesco, and May 2024, all from the keyboard
keys Tab
type_text "0012345"
keys Tab Tab
type_text "01/05/2024"
keys Tab
type_text "31/05/2024"
keys Tab
keys Down
shot "$browser" extrato-bancario.png

keys alt+a
entry=$(window "Detalhes Lançamento de Extrato Bancário")
shot "$entry" extrato-bancario-detalhe.png
keys Escape
sleep 0.5
xdotool windowfocus --sync "$browser"
keys alt+s
wait "${pids[1]}" 2>/dev/null || true
