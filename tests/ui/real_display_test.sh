#!/usr/bin/env bash
# The program on a real X display: starts its own Xvfb, runs build/vellumor from the build folder
# and checks that a window titled "Vellumor" opens, centred on the screen, 760 pixels wide with a
# 554-pixel client area below its menu bar; then ends it through File > Exit.
#
# Usage: real_display_test.sh BUILD_DIR
#
# Xvfb runs without a window manager, so the window has no frame: its X geometry is its outer
# geometry. The menu bar is part of the window, so the window is 554 pixels plus the menu bar
# high. Qt draws every widget inside one X window, so the client area cannot be measured apart
# from the menu bar; the check is: width exactly 760, height 554 plus a menu bar of 1 to 60
# pixels, and the window centred within a pixel (Form_Load centres in real arithmetic).
set -euo pipefail

build_dir=$(cd "${1:?usage: real_display_test.sh BUILD_DIR}" && pwd)
screen_w=1280
screen_h=1024
work=$(mktemp -d)
xvfb_pid=""
app_pid=""

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$app_pid" ] && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/app.log" ]; then echo "--- program output" >&2; cat "$work/app.log" >&2; fi
    exit 1
}

for tool in Xvfb xdotool xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
done

# Xvfb picks a free display number itself and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number within 10 s"
export DISPLAY=":$(head -n1 "$work/display")"

# In a sanitizer build the system libraries keep a few allocations to the end: not ours.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/tools/lsan.supp}"

(cd "$build_dir" && exec env QT_QPA_PLATFORM=xcb ./vellumor) >"$work/app.log" 2>&1 &
app_pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellumor$' | head -n1) ||
    fail "no visible window titled Vellumor within 20 s"
[ -n "$wid" ] || fail "no window id"

info=$(xwininfo -id "$wid")
field() { echo "$info" | sed -n "s/^ *$1: *//p" | head -n1; }
x=$(field "Absolute upper-left X")
y=$(field "Absolute upper-left Y")
w=$(field "Width")
h=$(field "Height")
echo "window $wid at ($x, $y), $w x $h on a ${screen_w} x ${screen_h} screen"

[ "$(field "Map State")" = "IsViewable" ] || fail "the window is not viewable"
[ "$w" -eq 760 ] || fail "width $w, expected 760"
menu=$((h - 554))
[ "$menu" -ge 1 ] && [ "$menu" -le 60 ] || fail "height $h is not 554 plus a menu bar"
# Centred: twice the position equals screen minus size, within one pixel either way.
dx=$((2 * x - (screen_w - w)))
dy=$((2 * y - (screen_h - h)))
[ "${dx#-}" -le 2 ] || fail "not centred across: left $x for width $w"
[ "${dy#-}" -le 2 ] || fail "not centred down: top $y for height $h"

# File > Exit: open the File menu with the mouse, wait for its popup window, go up to its last
# item and press Return.
visible() { xdotool search --onlyvisible --classname '^vellumor$' 2>/dev/null | wc -l; }
before=$(visible)
xdotool mousemove "$((x + 14))" "$((y + menu / 2))" click 1
for _ in $(seq 100); do
    [ "$(visible)" -gt "$before" ] && break
    sleep 0.1
done
[ "$(visible)" -gt "$before" ] || fail "the File menu did not open within 10 s"
xdotool key Up Return
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then fail "File > Exit did not end the program within 10 s"; fi
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"

echo "real display check passed"
