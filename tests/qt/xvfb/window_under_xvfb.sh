#!/usr/bin/env bash
# Drives the real window under Xvfb with xdotool: the window runs on the
# built-in emulated chip (--simulate) and writes its status line to a file,
# which reports the CLK2 the emulated chip delivers after each retune.
#   1. at start the chip is not programmed yet;
#   2. the Right key on the focused slider (2000 -> 2001 kHz) programs it to 2000 kHz;
#   3. a click on f1 (preset 3500) programs it to 3500 kHz;
#   4. with a dial mapping stored (CLK2 = 4 x (dial - 12 kHz)), a click on
#      f1 (dial 3500 kHz) programs the word of CLK2 13952 kHz (the chip delivers
#      13952.3 kHz), and the status line
#      names the dial the chip achieves.
# Exits 77 (skipped) only when Xvfb or xdotool is missing.
set -u

window=${1:?usage: window_under_xvfb.sh PATH/TO/ics307-window}
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=""
window_pid=""
cleanup() {
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null && wait "$window_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- status file:"; cat "$work/status" 2>/dev/null
  echo "--- window output:"; cat "$work/window.log" 2>/dev/null
  exit 1
}

# Waits (up to about 30 s, a guard against hanging, not a speed check) until
# the command succeeds.
wait_until() {
  for _ in $(seq 300); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
status_says() { grep -qF -- "$1" "$work/status" 2>/dev/null; }
display_ready() { [ -s "$work/display" ]; }

# Xvfb picks a free display itself and writes its number to fd 5.
Xvfb -displayfd 5 -noreset -screen 0 640x480x24 5>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_until display_ready || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
echo "Xvfb on display $DISPLAY"

# The settings file goes to the work folder, never to the real home.
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$window" --simulate --status-file "$work/status" >"$work/window.log" 2>&1 &
window_pid=$!

wait_until status_says "Emulierter Chip: noch nicht programmiert." || fail "window did not start"
wid=$(timeout 30 xdotool search --sync --onlyvisible --name "ICS307-2 Programmierbarer Quarzgenerator" | head -n1)
[ -n "$wid" ] || fail "window not found on $DISPLAY"
echo "window $wid"

# No window manager here: hand the window the input focus directly. The
# slider has the focus inside the window from the start.
xdotool windowfocus --sync "$wid" || fail "could not focus the window"
xdotool key Right
wait_until status_says "Emulierter Chip: liefert 2000 kHz an CLK2." || fail "Right key did not retune"
echo "Right key: chip delivers 2000 kHz"

# f1 sits at 1920, 2520 twips, 735 x 375: its middle is at pixel (152, 180).
xdotool mousemove --window "$wid" 152 180 click 1
wait_until status_says "Emulierter Chip: liefert 3500 kHz an CLK2." || fail "click on f1 did not retune"
echo "f1 click: chip delivers 3500 kHz"

kill -0 "$window_pid" 2>/dev/null || fail "window exited early"
kill "$window_pid" && wait "$window_pid" 2>/dev/null
window_pid=""

# The same window with a dial mapping in its settings file, as
# `ics307 mapping --offset-khz -12 --multiplier 4` stores it.
mkdir -p "$work/config/ics307"
printf '[mapping]\noffset_khz=-12\nmultiplier=4/1\n' >"$work/config/ics307/ics307.ini"
rm -f "$work/status"
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$window" --simulate --status-file "$work/status" >"$work/window.log" 2>&1 &
window_pid=$!
wait_until status_says "Frequenzumsetzung CLK2 = 4 × (Skala − 12 kHz), Skala 512 bis 7512 kHz." ||
  fail "the mapped window did not start"
wid=$(timeout 30 xdotool search --sync --onlyvisible --name "ICS307-2 Programmierbarer Quarzgenerator" | head -n1)
[ -n "$wid" ] || fail "mapped window not found on $DISPLAY"
xdotool windowfocus --sync "$wid" || fail "could not focus the mapped window"
xdotool mousemove --window "$wid" 152 180 click 1
wait_until status_says "Emulierter Chip: liefert 13952.3 kHz an CLK2." || fail "click on f1 did not program the mapped CLK2"
status_says "Skala erreicht 3500 kHz" || fail "the status line does not name the dial achieved"
echo "f1 click under CLK2 = 4 x (dial - 12 kHz): chip delivers 13952.3 kHz, dial 3500 kHz"

kill -0 "$window_pid" 2>/dev/null || fail "window exited early"
echo "PASS"
