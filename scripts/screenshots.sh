#!/usr/bin/env bash
# Takes the README's pictures of the pages (docs/*.png) from the demo, in English and in
# Traditional Chinese: starts Xvfb at 1400 x 1000, the device simulator with the demo chain and
# the console in a scratch folder of its own (as scripts/demo.sh does, with a profile of its own),
# detects the chain, connects devices and shows their pages with xdotool, and saves each page as
# it shows in the main window. Not part of ./test.sh; run it again when pages or pictures change.
#
#   scripts/screenshots.sh [build folder (build-release)]
#
# Needs Xvfb, xdotool and ImageMagick; builds the console and the simulator when they are missing.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build-release}"
DOCS="$ROOT/docs"
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool imagemagick)" >&2; exit 1; }
done
if [ ! -x "$BUILD/app/orvanta" ] || [ ! -x "$BUILD/tests/orvanta-devsim" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$BUILD" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target orvanta orvanta-devsim
fi
BUILD="$(cd "$BUILD" && pwd)"

# A display number nobody uses.
DISPLAY_NUMBER=90
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] || [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ]; do
    DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1))
done
export DISPLAY=":$DISPLAY_NUMBER"
SCRATCH="$(mktemp -d)"
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$SCRATCH"
}
trap cleanup EXIT
Xvfb "$DISPLAY" -screen 0 1400x1000x24 -nolisten tcp >"$SCRATCH/xvfb.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break; sleep 0.1; done

WINDOW=""
CONSOLE_PID=""

# The console's window besides its main window (a message box), if one shows.
box_window() {
    xdotool search --onlyvisible --pid "$CONSOLE_PID" 2>/dev/null | grep -vx "$WINDOW" | head -1
}

# Waits up to $1 s for a message box and answers it with its default button.
answer_box() {
    local box=""
    for _ in $(seq $(( $1 * 10 ))); do
        box="$(box_window)"
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || return 1
    # Xvfb has no window manager: the box gets the keyboard's focus from us, and a key that
    # reaches it before it is ready is lost, so Return goes again until the box has gone.
    local X Y WIDTH HEIGHT SCREEN try
    for try in $(seq 10); do
        eval "$(xdotool getwindowgeometry --shell "$box" 2>/dev/null | grep -v '^WINDOW=')"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
        xdotool windowfocus "$box" 2>/dev/null || true
        sleep 0.5
        xdotool key Return
        for _ in $(seq 10); do [ "$(box_window)" != "$box" ] && break 2; sleep 0.1; done
    done
    sleep 0.3
}

# Clicks at a point of the main window (relative to its top-left corner).
click_at() {
    local x y
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    x=$((X + $1)); y=$((Y + $2))
    xdotool mousemove "$x" "$y" click 1
}

# The pointer over the main window: Xvfb gives the keyboard to the window under the pointer.
point_at_window() {
    local x y
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool windowfocus "$WINDOW" 2>/dev/null || true
}

shot() {
    sleep 1.5
    import -window "$WINDOW" "$SCRATCH/shot.png"
    convert "$SCRATCH/shot.png" -strip -colors 256 "PNG8:$DOCS/$1.png"
    echo "docs/$1.png"
}

# Connects the device on tree row $1 (0 the device on the link) and takes its tabs: the
# remaining arguments are "tab-index:name" pairs.
device_pages() {
    local row=$1; shift
    click_at 110 78 # the first row of the tree
    for _ in $(seq "$row"); do xdotool key Down; sleep 0.2; done
    xdotool key ctrl+c
    sleep 4
    # F6 takes the keyboard to the sheet, Tab to its tab row; the arrows go through the tabs.
    point_at_window
    xdotool key F6; sleep 0.3; xdotool key Tab; sleep 0.3
    local at=0
    for pair in "$@"; do
        local tab=${pair%%:*} name=${pair#*:}
        while [ "$at" -lt "$tab" ]; do xdotool key Right; at=$((at + 1)); sleep 0.5; done
        shot "$name"
    done
    xdotool key F6 # back to the tree
}

# The 16 x 16 matrix's routing page (tree row 1) in a window too narrow for all its ports, its
# ports scrolled to the last ones: the row names stay beside them.
matrix16_scrolled() {
    local name=$1
    click_at 110 78
    xdotool key Down; sleep 0.2
    xdotool key ctrl+c
    sleep 4
    point_at_window
    xdotool key F6; sleep 0.3; xdotool key Tab; sleep 0.3; xdotool key Right; sleep 0.5
    local X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    xdotool windowsize "$WINDOW" 1000 "$HEIGHT"
    sleep 1
    # A sideways turn of the wheel (button 7) over the band of the routing lines.
    xdotool mousemove $((X + 800)) $((Y + 380)) click --repeat 40 --delay 15 7
    shot "$name"
    xdotool key F6
}

run_language() {
    local lang=$1 locale=$2 language_id=$3
    local dir="$SCRATCH/$lang"
    mkdir -p "$dir/config/Orvanta"
    "$BUILD/tests/orvanta-devsim" --chain "$ROOT/tests/sim/chains/demo.chain" \
        --pty-link "$dir/devsim-pty" --tcp 0 --port-file "$dir/devsim-port" >"$dir/devsim.log" 2>&1 &
    local sim=$!
    PIDS+=("$sim")
    for _ in $(seq 50); do [ -e "$dir/devsim-pty" ] && break; sleep 0.1; done
    # The language as Tools > Language stores it, and COM1 on the simulator.
    printf '[General]\nLanguageId=%s\n[SerialPorts]\nCOM1=%s\nUseDefaultMap=0\n' "$language_id" \
        "$dir/devsim-pty" >"$dir/config/Orvanta/Orvanta 2.0.ini"
    (cd "$dir" && env -u LC_ALL -u LC_MESSAGES XDG_CONFIG_HOME="$dir/config" LANG="$locale" \
        LANGUAGE="${locale%%.*}" "$BUILD/app/orvanta" >"$dir/console.log" 2>&1) &
    CONSOLE_PID=$!
    PIDS+=("$CONSOLE_PID")
    WINDOW="$(xdotool search --sync --onlyvisible --name '^Orvanta 2.0$' | head -1)"
    CONSOLE_PID="$(xdotool getwindowpid "$WINDOW")"
    # A window of a usual size where the screen begins; it grows to fit the sheets.
    xdotool windowmove "$WINDOW" 0 0 windowsize "$WINDOW" 1000 700
    sleep 1
    point_at_window
    # The first start has no topology file yet: its box goes.
    answer_box 10 || true
    point_at_window
    xdotool key ctrl+t
    answer_box 60 || { echo "The detection did not end in a minute." >&2; exit 1; }

    device_pages 0 "0:$lang-matrix-info" "1:$lang-matrix-routing" "2:$lang-matrix-schedule" \
        "3:$lang-matrix-upgrade" "4:$lang-matrix-edid" "5:$lang-matrix-tools"
    device_pages 2 "1:$lang-switch-splitter-routing"
    device_pages 7 "1:$lang-receiver-ports" "2:$lang-receiver-video"
    matrix16_scrolled "$lang-matrix16-routing"

    kill "$CONSOLE_PID" "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
}

mkdir -p "$DOCS"
run_language en en_US.UTF-8 1033
run_language zh-TW zh_TW.UTF-8 1028
