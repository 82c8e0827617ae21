#!/usr/bin/env bash
# Opens `vexplot demo` in a real X window on a virtual display (Xvfb), drives it with synthetic
# mouse and key input (xdotool) as a user would, and checks in the demo's snapshots (a screenshot
# and the axis ranges of the last drawing, written on SIGUSR1) that a left drag zooms, a right drag
# scrolls, a drag up and left undoes, the wheel zooms and Escape undoes.
# Exits 77, which CTest takes as "skipped", only when no X server can be started.
# usage: demo-under-xvfb.sh VEXPLOT OUT_DIR
set -euo pipefail
vexplot=$1
out=$2

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

command -v Xvfb >/dev/null || skip "no X server can be started: Xvfb is not installed (Debian package xvfb)"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/install-deps installs it)"
rm -rf "$out"
mkdir -p "$out"

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# -displayfd picks a free display and writes its number once the server accepts clients, so tests
# running side by side do not collide.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 100); do
  [ -s "$out/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
[ -s "$out/display" ] || skip "no X server can be started: $(tail -n 3 "$out/xvfb.log" | tr '\n' ' ')"
export DISPLAY=":$(tr -d '[:space:]' <"$out/display")"
# On a loaded machine the server may take a moment longer to take clients than to name its display.
for _ in $(seq 100); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 ||
  skip "no X server can be started: display $DISPLAY takes no clients ($(tail -n 3 "$out/xvfb.log" | tr '\n' ' '))"
export QT_QPA_PLATFORM=xcb VEXPLOT_DEMO_SNAPSHOTS="$out"
unset WAYLAND_DISPLAY

"$vexplot" demo >"$out/demo.log" 2>&1 &
demo=$!
pids+=("$demo")
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^VexPlot .* demo$' | head -n 1) ||
  fail "the demo window did not appear: $(cat "$out/demo.log")"

# snap: asks for snapshot $n and waits for its text; $shot is then its file.
n=0
snap() {
  kill -USR1 "$demo"
  shot="$out/snapshot-$n.txt"
  for _ in $(seq 100); do
    [ -f "$shot" ] && break
    sleep 0.1
  done
  [ -f "$shot" ] || fail "the demo wrote no snapshot $n: $(cat "$out/demo.log")"
  grep -q '^screenshot saved$' "$shot" || fail "snapshot $n has no screenshot"
  n=$((n + 1))
}
# value KEY INDEX FILE: the INDEX-th number after KEY.
value() { awk -v k="$1" -v i="$2" '$1 == k { print $(i + 1) }' "$3"; }
ranges() { grep -E '^(bottom|left) ' "$1"; }
# holds DESCRIPTION AWK-CONDITION: fails unless the condition over a, b (the snapshots' ranges:
# a1 a2 bottom, a3 a4 left; b likewise) holds.
holds() {
  local what=$1 cond=$2
  awk -v A="$(value bottom 1 "$first") $(value bottom 2 "$first") $(value left 1 "$first") $(value left 2 "$first")" \
    -v B="$(value bottom 1 "$second") $(value bottom 2 "$second") $(value left 1 "$second") $(value left 2 "$second")" \
    "BEGIN { split(A, a, \" \"); split(B, b, \" \"); exit !($cond) }" ||
    fail "$what: $(ranges "$first" | tr '\n' ' ')-> $(ranges "$second" | tr '\n' ' ')"
}
# drag BUTTON X1 Y1 X2 Y2: press, move there in steps, release.
drag() {
  local b=$1 x1=$2 y1=$3 x2=$4 y2=$5
  xdotool mousemove --window "$wid" "$x1" "$y1" sleep 0.1 mousedown "$b"
  for s in 1 2 3 4 5; do
    xdotool mousemove --window "$wid" $((x1 + (x2 - x1) * s / 5)) $((y1 + (y2 - y1) * s / 5)) sleep 0.05
  done
  xdotool mouseup "$b"
  sleep 0.3
}

# The first drawing has happened once the status bar shows the ranges.
for _ in $(seq 50); do
  snap
  grep -q '^range x ' "$shot" && break
  sleep 0.2
done
grep -q '^range x ' "$shot" || fail "the demo window never drew its chart"
start=$shot
read -r _ l t r b < <(grep '^plot ' "$start")
w=$((r - l))
h=$((b - t))
echo "window $wid on $DISPLAY, plot $l $t $r $b; at start: $(ranges "$start" | tr '\n' ' ')"

# A left drag right and down over the middle half of the plot zooms both axes into their ranges.
drag 1 $((l + w / 4)) $((t + h / 4)) $((l + 3 * w / 4)) $((t + 3 * h / 4))
snap
zoomed=$shot
first=$start second=$zoomed
holds "the left drag zoomed" 'b[1] > a[1] && b[2] < a[2] && b[3] > a[3] && b[4] < a[4]'
cmp -s "${start%.txt}.png" "${zoomed%.txt}.png" && fail "the screen did not change with the zoom"

# A right drag to the left scrolls the bottom axis up by the same amount at both ends.
drag 3 $((l + w / 2)) $((t + h / 2)) $((l + w / 4)) $((t + h / 2))
snap
first=$zoomed second=$shot
holds "the right drag scrolled" 'b[1] > a[1] && b[2] > a[2] && (b[2] - b[1]) - (a[2] - a[1]) < 1e-9 * (a[2] - a[1])'
holds "a level drag left the vertical axis alone" 'b[3] == a[3] && b[4] == a[4]'

# A left drag up and left undoes: the axes show what they showed at the start.
drag 1 $((l + 3 * w / 4)) $((t + 3 * h / 4)) $((l + w / 4)) $((t + h / 4))
snap
first=$start second=$shot
holds "the drag up and left undid the zoom" 'a[1] == b[1] && a[2] == b[2] && a[3] == b[3] && a[4] == b[4]'

# The wheel turned away from the user zooms in around the mouse; Escape undoes.
xdotool mousemove --window "$wid" $((l + w / 3)) $((t + h / 3)) sleep 0.1 click 4
sleep 0.3
snap
wheeled=$shot
first=$start second=$wheeled
holds "the wheel zoomed in" 'b[1] > a[1] && b[2] < a[2] && b[3] > a[3] && b[4] < a[4]'
xdotool windowfocus --sync "$wid" key --window "$wid" Escape
sleep 0.3
snap
first=$start second=$shot
holds "Escape undid the zoom" 'a[1] == b[1] && a[2] == b[2] && a[3] == b[3] && a[4] == b[4]'

echo "zoomed: $(ranges "$zoomed" | tr '\n' ' ')"
echo "screenshots: $out/snapshot-*.png"
