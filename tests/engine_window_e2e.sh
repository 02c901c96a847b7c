#!/usr/bin/env bash
# engine_window_e2e.sh -- under a private Xvfb: the engine's window appears with its title, takes the
# Escape key (even a tap shorter than a frame), and closes; a second run ends on SDL's quit event, as
# the window's close button sends it.
set -euo pipefail
check=$1
work=$(mktemp -d)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; cat "$work"/out* >&2 2>/dev/null || true; exit 1; }

# A display of our own: Xvfb picks a free number itself and writes it once it is ready, so tests
# started side by side never share one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

# Waits until the program has shown its first frame (SDL may replace its first window while making
# the renderer), then prints the id of the window titled "Delvora Engine Check".
find_window() {
  for _ in $(seq 100); do grep -qx open "$1" 2>/dev/null && break; sleep 0.1; done
  for _ in $(seq 100); do
    id=$(xdotool search --name '^Delvora Engine Check$' 2>/dev/null | head -1) && [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Run 1: the window opens at its size, a tap of Escape ends the loop, the window goes away.
"$check" 30 >"$work/out1" 2>&1 &
pid=$!
id=$(find_window "$work/out1") || fail "no window appeared"
xwininfo -id "$id" | grep -q 'Width: 400' || fail "window is not 400 pixels wide"
xwininfo -id "$id" | grep -q 'Map State: IsViewable' || fail "window is not shown"
xdotool windowfocus --sync "$id" 2>/dev/null || true
# One short tap, released long before the next frame would see the key still down: it must count.
xdotool key --delay 0 Escape
for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "one tap of Escape did not end the loop"; }
wait "$pid" || fail "the program failed"
grep -qx open "$work/out1" && grep -qx closed "$work/out1" || fail "the program did not open and close"
xdotool search --name '^Delvora Engine Check$' >/dev/null 2>&1 && fail "the window is still there"

# Run 2: SDL's quit event ends the loop as the window's close button does.
"$check" 30 >"$work/out2" 2>&1 &
pid=$!
find_window "$work/out2" >/dev/null || fail "no window appeared the second time"
kill -TERM "$pid"
wait "$pid" || fail "the program failed after the quit event"
grep -qx closed "$work/out2" || fail "the program did not close after the quit event"
# Run 3: full screen covers the whole desktop, whatever the configured size.
"$check" 30 fullscreen >"$work/out3" 2>&1 &
pid=$!
id=$(find_window "$work/out3") || fail "no full-screen window appeared"
for _ in $(seq 30); do xwininfo -id "$id" | grep -q 'Width: 1024' && break; sleep 0.1; done
xwininfo -id "$id" | grep -q 'Width: 1024' || { kill "$pid"; fail "the full-screen window does not cover the desktop"; }
xwininfo -id "$id" | grep -q 'Height: 768' || { kill "$pid"; fail "the full-screen window does not cover the desktop"; }
kill -TERM "$pid"
wait "$pid" || fail "the full-screen program failed"
echo "engine window e2e: 1 passed, 0 failed"
