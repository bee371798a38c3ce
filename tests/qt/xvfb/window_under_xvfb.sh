#!/usr/bin/env bash
# Drives the real window under Xvfb with xdotool: the window runs on the
# built-in emulated chip (--simulate) and writes its status line to a file,
# which reports the CLK2 the emulated chip delivers after each retune.
#   1. at start the chip is not programmed yet;
#   2. the Right key on the focused slider (2000 -> 2001 kHz) programs it to 2000 kHz;
#   3. a click on f1 (preset 3500) programs it to 3500 kHz;
#   4. wheel notches over the slider (xdotool buttons 4 and 5, with Ctrl)
#      move it 1 kHz a notch, 10 kHz with Ctrl;
#   5. a notch over each column of "kHz Soll"'s text turns the digit under
#      the pointer (from the right: kHz, 10 kHz, 100 kHz, MHz), left of the
#      text the 10-MHz digit, and notches over the kHz digit program the chip;
#   6. "Aktuelle Frequenz speichern …" from the keyboard (Shift+F10) stores
#      the request under a name (a bad one refused, the dialog open), and
#      the memory chosen from "Speicher" programs its word;
#   7. with a dial mapping stored (CLK2 = 4 x (dial - 12 kHz)), a click on
#      f1 (dial 3500 kHz) programs the word of CLK2 13952 kHz (the chip delivers
#      13952.3 kHz), and the status line
#      names the dial the chip achieves.
# The window's remote control (--listen on a free port) tells the request
# in Hz; the status file tells what the emulated chip delivers, read back
# from the word it latched (the expected values are `ics307 plan`'s).
# Exits 77 (skipped) only when Xvfb, xdotool, xwininfo or python3 is missing.
set -u

window=${1:?usage: window_under_xvfb.sh PATH/TO/ics307-window}
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool xwininfo python3; do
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
# status_text, status_says, status_lacks: the status file read whole.
. "$here/../../support/status_file.sh"
# The request in Hz, as the window's remote control answers "f".
request_hz() {
  python3 - "$port" <<'PY'
import socket, sys
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=30) as s:
    s.sendall(b"f\n")
    data = b""
    while not data.endswith(b"\n"):
        chunk = s.recv(64)
        if not chunk:
            break
        data += chunk
print(int(data.split()[0]))
PY
}
request_is() { [ "$(request_hz)" = "$1" ]; }
request_not() { [ "$(request_hz)" != "$1" ]; }
display_ready() { [ -s "$work/display" ]; }

# Xvfb picks a free display itself and writes its number to fd 5.
Xvfb -displayfd 5 -noreset -screen 0 640x480x24 5>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_until display_ready || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
echo "Xvfb on display $DISPLAY"

# The settings file goes to the work folder, never to the real home.
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$window" --simulate --listen 127.0.0.1:0 --status-file "$work/status" >"$work/window.log" 2>&1 &
window_pid=$!

wait_until status_says "Emulierter Chip: noch nicht programmiert." || fail "window did not start"
port=$(status_text | sed -n 's/^Fernsteuerung an 127\.0\.0\.1:\([0-9]*\),.*/\1/p')
[ -n "$port" ] || fail "the status names no remote control port"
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

# HScroll1 sits at 600, 600 twips, 6015 x 375: its middle at pixel (240, 52).
xdotool mousemove --window "$wid" 240 52
xdotool click --repeat 11 --delay 50 4
wait_until request_is 3511000 || fail "11 notches over the slider did not reach 3511 kHz: $(request_hz)"
wait_until status_says "Emulierter Chip: liefert 3511.1 kHz an CLK2." || fail "3511 kHz was not programmed"
xdotool keydown ctrl click 4 keyup ctrl
wait_until request_is 3521000 || fail "Ctrl and a notch did not reach 3521 kHz: $(request_hz)"
wait_until status_says "Emulierter Chip: liefert 3521.7 kHz an CLK2." || fail "3521 kHz was not programmed"
xdotool click 5
wait_until request_is 3520000 || fail "a notch down did not reach 3520 kHz: $(request_hz)"
xdotool click 4
wait_until request_is 3521000 || fail "a notch up did not return to 3521 kHz: $(request_hz)"
echo "slider wheel: 1 kHz a notch, 10 kHz with Ctrl"

# Text1 sits at 720, 1560 twips, 855 x 375: pixels 48..104 x 104..128.
# Its text ("3521", to the right) is found by its dark pixels; a notch up
# and back at every other column of it, from the right, tells the digit there by
# the request's change: the kHz, 10-kHz, 100-kHz and MHz digits in turn.
read -r ink_left ink_right < <(python3 "$here/../../win32/x11_window.py" ink "$wid" 51 108 51 17) ||
  fail "no text found in Text1"
digits=""
for x in $(seq "$ink_right" -2 "$ink_left"); do
  xdotool mousemove --window "$wid" "$x" 116 click 4
  wait_until request_not 3521000 || fail "a notch at x $x turned nothing"
  changed=$(( $(request_hz) - 3521000 ))
  xdotool click 5
  wait_until request_is 3521000 || fail "a notch back at x $x did not return: $(request_hz)"
  case "$digits" in *" $changed") ;; *) digits="$digits $changed" ;; esac
done
[ "$digits" = " 1000 10000 100000 1000000" ] ||
  fail "the digits of \"3521\" from the right turned by (Hz):$digits"
echo "readout digits from the right turn by (Hz):$digits"
# Left of the text stands the 10-MHz digit, which the text shows once it is not 0.
digit_width=$(( (ink_right - ink_left + 1) / 4 ))
xdotool mousemove --window "$wid" $((ink_left - 1 - digit_width / 2)) 116 click 4
wait_until request_is 13521000 || fail "a notch left of the text did not reach 13521 kHz: $(request_hz)"
xdotool click 5
wait_until request_is 3521000 || fail "a notch back on the 10-MHz digit did not return: $(request_hz)"
xdotool mousemove --window "$wid" "$ink_right" 116 click --repeat 2 --delay 50 4
wait_until request_is 3523000 || fail "two notches over the kHz digit did not reach 3523 kHz: $(request_hz)"
wait_until status_says "Emulierter Chip: liefert 3523.8 kHz an CLK2." || fail "3523 kHz was not programmed"
echo "two notches over the kHz digit: chip delivers 3523.8 kHz"

# The memories from the keyboard: Shift+F10 opens the context menu under
# the slider; Down past "Kalibrieren …", "Feinabstimmung" and
# "Frequenzumsetzung …" ("Speicher" is greyed while none is stored and
# skipped) to "Aktuelle Frequenz speichern …", whose dialog takes a name.
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
xdotool windowfocus --sync "$wid" || fail "could not focus the window"
xdotool key shift+F10
menu_open() { xdotool search --onlyvisible --class ics307-window 2>/dev/null | grep -qv "^$wid\$"; }
wait_until menu_open || fail "Shift+F10 opened no menu"
xdotool key Down Down Down Down Return
wait_until shown "Aktuelle Frequenz speichern" || fail "the menu did not open \"Aktuelle Frequenz speichern …\""
dialog=$(xdotool search --onlyvisible --name "^Aktuelle Frequenz speichern\$" | head -n1)
xdotool windowfocus --sync "$dialog"
dialog_height() { xwininfo -id "$dialog" | awk '/Height:/ {print $2}'; }
before=$(dialog_height)
grown() { [ "$(dialog_height)" -gt "$before" ]; }
xdotool type "80 m"
xdotool key Return
wait_until grown || fail "a bad name did not grow the dialog with its explanation"
shown "Aktuelle Frequenz speichern" || fail "a bad name closed the dialog"
xdotool key ctrl+a BackSpace
xdotool type "cw80"
xdotool key Return
wait_until status_says "Speicher „cw80“: 3523 kHz gespeichert." || fail "the memory was not stored"
grep -q "cw80" "$work/config/ics307/ics307.ini" || fail "the memory is not in the settings file"
echo "memory stored from the keyboard: cw80, 3523 kHz"

# Elsewhere, then "Speicher" (now the fourth entry) and its first memory.
xdotool windowfocus --sync "$wid" || fail "could not focus the window"
xdotool mousemove --window "$wid" 240 52 click --repeat 3 --delay 50 5
wait_until request_is 3520000 || fail "three notches down did not reach 3520 kHz: $(request_hz)"
xdotool key shift+F10
wait_until menu_open || fail "Shift+F10 opened no menu"
xdotool key Down Down Down Down Right Return
wait_until request_is 3523000 || fail "the memory chosen did not tune to 3523 kHz: $(request_hz)"
wait_until status_says "Emulierter Chip: liefert 3523.8 kHz an CLK2." || fail "the memory's word was not programmed"
echo "memory chosen from the menu: chip delivers 3523.8 kHz"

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
