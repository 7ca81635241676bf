# Shell functions for driving extrato-host on a virtual display as a user would, with the keyboard:
# sourced by scripts/screenshots.sh and scripts/acceptance.sh.
#
#   desktop_start [--window-manager] [WIDTHxHEIGHT]
#                                      Xvfb on a free display (DISPLAY is set) of that size (default
#                                      1600x1000), optionally with openbox
#   desktop_stop                       ends what desktop_start and host_start started
#   host_start BUILD_DIR DB_DIR        extrato-host on a fresh demo database in DB_DIR
#   window TITLE [SECONDS]             waits for a visible window titled TITLE; prints its id
#   keys KEY...                        presses keys (xdotool names) in the window that has the keyboard
#   type_text TEXT                     types TEXT there
#   active_title                       the title of the window that has the keyboard
#   frame_of ID                        "LEFT TOP RIGHT BOTTOM" of the window's frame, borders and title bar
#                                      included (the pixels right and below it)
#   screen_size                        "WIDTH HEIGHT" of the display
#
# Needs Xvfb, xdotool, xdpyinfo, xwininfo and xprop (and openbox with --window-manager).

desktop_xvfb=""
desktop_wm=""
desktop_host=""
desktop_fd_file=""

desktop_start() {
  local manager="" size=1600x1000
  for option in "$@"; do
    case "$option" in
      --window-manager) manager=yes ;;
      *x*) size=$option ;;
    esac
  done
  desktop_fd_file=$(mktemp "${TMPDIR:-/tmp}/extrato-display.XXXXXX")
  # -displayfd: the server picks a free display and writes its number
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$desktop_fd_file" >/dev/null 2>&1 &
  desktop_xvfb=$!
  local number=""
  for _ in $(seq 100); do
    number=$(tr -dc 0-9 <"$desktop_fd_file")
    [ -n "$number" ] && break
    sleep 0.1
  done
  rm -f "$desktop_fd_file"
  [ -n "$number" ] || { echo "desktop: Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$number"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "desktop: display $DISPLAY does not answer" >&2; return 1; }
  if [ -n "$manager" ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    desktop_wm=$!
    # openbox owns the screen once it has set its supporting window; a window shown before would have
    # no frame and never get the keyboard
    local owned=""
    for _ in $(seq 300); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { owned=yes; break; }
      sleep 0.1
    done
    [ -n "$owned" ] || { echo "desktop: openbox did not start on $DISPLAY" >&2; return 1; }
  fi
  # the programs run on this display, whatever the caller's session says
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}

desktop_stop() {
  host_stop
  local pid
  for pid in $desktop_wm $desktop_xvfb; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  desktop_wm=""
  desktop_xvfb=""
}

# The user's own configuration is left alone: the module reads one of its own in DB_DIR.
host_start() {
  local build=$1 dir=$2
  mkdir -p "$dir"
  EXTRATO_CONFIG="$dir/extrato.conf" EXTRATO_ROLE_PASSWORD=verta \
    "$build/src/host/extrato-host" --db "sqlite:$dir/demo" --create-demo >"$dir/host.log" 2>&1 &
  desktop_host=$!
}

host_running() { [ -n "$desktop_host" ] && kill -0 "$desktop_host" 2>/dev/null; }

# Waits for the host to leave by itself; ends it after SECONDS (default 10).
host_wait() {
  local seconds=${1:-10}
  for _ in $(seq $((seconds * 10))); do
    host_running || break
    sleep 0.1
  done
  host_stop
}

host_stop() {
  [ -n "$desktop_host" ] || return 0
  kill "$desktop_host" 2>/dev/null || true
  wait "$desktop_host" 2>/dev/null || true
  desktop_host=""
}

window() {
  local title=$1 seconds=${2:-20} id=""
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || return 1
  echo "$id"
}

keys() { xdotool key --delay 80 "$@"; sleep 0.4; }
type_text() { xdotool type --delay 30 "$1"; sleep 0.3; }
active_title() { xdotool getactivewindow getwindowname 2>/dev/null; }

frame_of() {
  local id=$1 x y w h extents l r t b
  read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                                              /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print x, y, w, h}')
  # the frame the window manager drew around the window: left, right, top, bottom
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  IFS=, read -r l r t b <<<"${extents:-0,0,0,0}"
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}

screen_size() { xdpyinfo | awk '/dimensions:/ {split($2, size, "x"); print size[1], size[2]}'; }
