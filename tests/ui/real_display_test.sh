#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program on a real X display: each case starts its own Xvfb and runs the program there.
#
# Usage: real_display_test.sh BUILD_DIR CASE
#   window          a window titled "Vellumor" opens centred, 793 pixels wide with a 554-pixel
#                   client area below its menu bar; File > Exit ends it.
#   arguments       a bad command line is refused on standard error with a usage line and a
#                   non-zero status; a damaged WAD given at start shows its message.
#   scaled          at scale factors 1.5 and 2, with a WAD given at start: the map view, the map
#                   view scrolled to its end (the last row at the bottom), the texture editor, a
#                   zoom click and another texture show every device pixel as they must
#                   (vellumor-display-check compares screenshots with what must be there); at 1.5
#                   a right click picks the texel under the pointer.
#   install         the install into a temporary prefix gives a desktop entry that
#                   desktop-file-validate accepts, the icon and the template; the installed
#                   program, started from another folder, finds its template and shows a 600-row
#                   map down to its last row.
#   window-manager  under a window manager (openbox), which adds a title bar and borders, the
#                   outer frame is centred on the screen.
#   model           the Model view draws with OpenGL (Mesa's software renderer): the tests of
#                   vellumor-model-drawing run on this display.
#
# Without a window manager the window has no frame: its X geometry is its outer geometry. Qt
# draws every widget inside one X window, so the client area cannot be measured apart from the
# menu bar: the window is 554 pixels plus the menu bar high.
set -euo pipefail

build_dir=$(cd "${1:?usage: real_display_test.sh BUILD_DIR CASE}" && pwd)
case_name=${2:-window}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
check="$build_dir/tests/vellumor-display-check"
screen_w=1920
screen_h=1200
work=$(mktemp -d)
# The program keeps its window size in its settings: a size the user left there must not change
# what opens here, nor a run here the user's.
export XDG_CONFIG_HOME="$work/config"
xvfb_pid=""
app_pid=""
wm_pid=""

cleanup() {
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/app.log" ]; then echo "--- program output" >&2; cat "$work/app.log" >&2; fi
    if [ -s "$work/xvfb.log" ]; then echo "--- Xvfb output" >&2; cat "$work/xvfb.log" >&2; fi
    exit 1
}

for tool in Xvfb xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
done

# Xvfb picks a free display number itself and writes it to fd 3. -noreset: the server stays up
# between one program and the next; resetting when the last client left, it once refused the
# next connection ("Can't open display").
Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number within 30 s"
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

# In a sanitizer build the system libraries keep a few allocations to the end: not ours.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$source_dir/tools/lsan.supp}"

# start_program FOLDER SCALE PROGRAM [ARGUMENT...]: runs the program from FOLDER at SCALE and
# waits for its window; sets wid, x, y, w, h (device pixels) and geometry for the checker.
start_program() {
    local folder=$1 scale=$2
    shift 2
    (cd "$folder" && exec env QT_SCALE_FACTOR="$scale" "$@") >"$work/app.log" 2>&1 &
    app_pid=$!
    # "Vellumor" alone, or "level.wad - Vellumor" once a WAD given at start is loaded.
    wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" --name 'Vellumor$' |
        head -n1) || fail "no visible window titled Vellumor within 20 s"
    [ -n "$wid" ] || fail "no window id"
    read_geometry
    geometry="$x $y $w $h $scale"
    menu=$(awk -v h="$h" -v s="$scale" 'BEGIN { printf "%d", h / s + 0.5 }')
    menu=$((menu - 554))
}

read_geometry() {
    info=$(xwininfo -id "$wid")
    x=$(field "Absolute upper-left X")
    y=$(field "Absolute upper-left Y")
    w=$(field "Width")
    h=$(field "Height")
}
field() { echo "$info" | sed -n "s/^ *$1: *//p" | head -n1; }

stop_program() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

# The device pixel of client-area pixel (cx, cy) at the program's scale.
device() {
    awk -v x="$x" -v y="$y" -v cx="$1" -v cy="$2" -v m="$menu" -v s="${geometry##* }" \
        'BEGIN { printf "%d %d", x + (cx + 0.5) * s, y + (m + cy + 0.5) * s }'
}

click_at() { # click_at CX CY [BUTTON]
    xdotool mousemove $(device "$1" "$2") click "${3:-1}"
}

checker() { "$check" "$@" 2>>"$work/check.log"; }

# The map view's scroll bar thumb dragged from its top to past the bar's end.
drag_map_bar_to_end() {
    xdotool mousemove $(device 328 52) mousedown 1
    xdotool mousemove $(device 328 300)
    xdotool mousemove $(device 328 700) mouseup 1
}

open_editor() {
    # Edit (beside File on the menu bar), then its first item, "Edit Textures".
    visible() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
    local before
    before=$(visible)
    click_at 52 $((-menu / 2))
    for _ in $(seq 300); do
        [ "$(visible)" -gt "$before" ] && break
        sleep 0.1
    done
    [ "$(visible)" -gt "$before" ] || fail "the Edit menu did not open within 30 s"
    xdotool key Down Return
}

expect_check() { # expect_check WHAT CHECK-ARGUMENTS...
    local what=$1
    shift
    checker "$@" || fail "$what: $(tail -n 9 "$work/check.log")"
}

case "$case_name" in
model)
    (cd "$build_dir" && LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb \
        "$build_dir/tests/vellumor-model-drawing") >"$work/app.log" 2>&1 ||
        fail "the Model view's drawing tests failed"
    grep -E '^\[  PASSED  \]' "$work/app.log"
    ;;

window)
    start_program "$build_dir" 1 ./vellumor
    echo "window $wid at ($x, $y), $w x $h on a ${screen_w} x ${screen_h} screen"
    [ "$(field "Map State")" = "IsViewable" ] || fail "the window is not viewable"
    [ "$w" -eq 793 ] || fail "width $w, expected 793"
    [ "$menu" -ge 1 ] && [ "$menu" -le 60 ] || fail "height $h is not 554 plus a menu bar"
    # Centred: twice the position equals screen minus size, within one pixel either way.
    dx=$((2 * x - (screen_w - w)))
    dy=$((2 * y - (screen_h - h)))
    [ "${dx#-}" -le 2 ] || fail "not centred across: left $x for width $w"
    [ "${dy#-}" -le 2 ] || fail "not centred down: top $y for height $h"

    # File > Exit: open the File menu with the mouse, wait for its popup window, go up to its
    # last item and press Return.
    visible() { xdotool search --onlyvisible --classname '^vellumor$' 2>/dev/null | wc -l; }
    before=$(visible)
    xdotool mousemove "$((x + 14))" "$((y + menu / 2))" click 1
    for _ in $(seq 300); do
        [ "$(visible)" -gt "$before" ] && break
        sleep 0.1
    done
    [ "$(visible)" -gt "$before" ] || fail "the File menu did not open within 30 s"
    xdotool key Up Return
    for _ in $(seq 300); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app_pid" 2>/dev/null; then fail "File > Exit did not end the program within 30 s"; fi
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
    ;;

arguments)
    for arguments in "--bogus" "a.wad b.wad" "notes.txt"; do
        status=0
        # shellcheck disable=SC2086 # the arguments are meant to split
        (cd "$work" && timeout 20 "$build_dir/vellumor" $arguments) >"$work/out" 2>"$work/err" ||
            status=$?
        [ "$status" -ne 0 ] && [ "$status" -ne 124 ] ||
            fail "'vellumor $arguments' ended with status $status, expected a refusal"
        grep -q '^usage: vellumor' "$work/err" ||
            fail "'vellumor $arguments' gave no usage line: $(cat "$work/err")"
        [ ! -s "$work/out" ] || fail "'vellumor $arguments' wrote to standard output"
    done
    echo "bad command lines refused with usage"

    # A damaged WAD given at start: the window opens and the message shows over it.
    printf '\001\000\000\000\000\000\000\000\000\000\000\000' >"$work/damaged.wad"
    start_program "$work" 1 "$build_dir/vellumor" "$work/damaged.wad"
    for _ in $(seq 300); do
        message=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Vellumor$' |
            grep -vx "$wid" | head -n1 || true)
        [ -n "$message" ] && break
        sleep 0.1
    done
    [ -n "$message" ] || fail "no message for a damaged WAD within 30 s"
    xprop -id "$message" _NET_WM_WINDOW_TYPE | grep -q DIALOG ||
        fail "the second window is not a message: $(xprop -id "$message" _NET_WM_WINDOW_TYPE)"
    echo "a damaged WAD given at start shows a message"
    stop_program
    ;;

scaled)
    checker make-wad "$work/tall.wad" 2816
    for scale in 1.5 2; do
        # From a folder without the template: the program finds the one beside its binary.
        start_program "$work" "$scale" "$build_dir/vellumor" "$work/tall.wad"
        echo "scale $scale: window $w x $h"
        expect_check "scale $scale, map view" map $geometry 2816 0 "$work/map-$scale.png"
        drag_map_bar_to_end
        expect_check "scale $scale, map view at the bar's end" \
            map $geometry 2816 2326 "$work/map-end-$scale.png"
        bottom=$(checker bottom-row $geometry)
        [ "$bottom" = 2815 ] || fail "scale $scale: the view's bottom row shows map row $bottom"
        open_editor
        expect_check "scale $scale, editor opened" canvas $geometry 0 4 "$work/editor-$scale.png"
        click_at 98 242 # the texture preview: zoom in
        expect_check "scale $scale, after a zoom click" canvas $geometry 0 5 "$work/zoom-$scale.png"
        click_at 72 289 # the texture scroll bar's down arrow: the next texture
        expect_check "scale $scale, after the texture changed" \
            canvas $geometry 1 5 "$work/texture-$scale.png"
        if [ "$scale" = 1.5 ]; then
            # A right click on a device pixel that lies half on one texel and half on the next
            # picks the texel shown there into the selected palette cell.
            read -r px py colour <<<"$(checker click-point $geometry 1 5)"
            xdotool mousemove "$px" "$py" click 3
            expect_check "scale $scale, a pick on a split device pixel" \
                palette-cell $geometry "$colour"
        fi
        stop_program
    done
    ;;

install)
    command -v desktop-file-validate >/dev/null ||
        fail "desktop-file-validate is not installed (tools/setup.sh installs it)"
    prefix="$work/prefix"
    cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
        fail "the install failed: $(cat "$work/install.log")"
    entry="$prefix/share/applications/vellumor.desktop"
    desktop-file-validate "$entry" || fail "desktop-file-validate refused $entry"
    grep -qx "Exec=\"$prefix/bin/vellumor\" %f" "$entry" || fail "Exec does not name the program"
    grep -q '^MimeType=.*application/x-doom-wad;' "$entry" || fail "no MimeType for .wad"
    for file in bin/vellumor share/vellumor/template24.bmp \
        share/icons/hicolor/scalable/apps/vellumor.svg; do
        [ -f "$prefix/$file" ] || fail "$file was not installed"
    done
    echo "installed: desktop entry valid, program, template and icon in place"

    checker make-wad "$work/short.wad" 600
    mkdir "$work/elsewhere"
    start_program "$work/elsewhere" 1 "$prefix/bin/vellumor" "$work/short.wad"
    drag_map_bar_to_end
    expect_check "installed program, 600-row map at the bar's end" \
        map $geometry 600 110 "$work/installed.png"
    bottom=$(checker bottom-row $geometry)
    [ "$bottom" = 599 ] || fail "the view's bottom row shows map row $bottom"
    echo "the installed program found its template and shows the 600-row map to its last row"
    stop_program
    ;;

window-manager)
    command -v openbox >/dev/null || fail "openbox is not installed (tools/setup.sh installs it)"
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
        fail "openbox did not start: $(cat "$work/wm.log")"
    start_program "$build_dir" 1 ./vellumor
    # The frame comes after the window shows; the window is centred again once it is known.
    for _ in $(seq 300); do
        extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
        if [ -n "$extents" ]; then
            IFS=, read -r left right top bottom <<<"$extents"
            read_geometry
            outer_x=$((x - left)) outer_y=$((y - top))
            outer_w=$((w + left + right)) outer_h=$((h + top + bottom))
            dx=$((2 * outer_x - (screen_w - outer_w)))
            dy=$((2 * outer_y - (screen_h - outer_h)))
            [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] && break
        fi
        sleep 0.1
    done
    [ -n "$extents" ] || fail "openbox gave the window no frame"
    echo "frame $outer_w x $outer_h at ($outer_x, $outer_y), borders $extents"
    [ "${dx#-}" -le 2 ] || fail "frame not centred across: left $outer_x for width $outer_w"
    [ "${dy#-}" -le 2 ] || fail "frame not centred down: top $outer_y for height $outer_h"
    stop_program
    ;;

*)
    fail "unknown case $case_name"
    ;;
esac

echo "real display check passed: $case_name"
