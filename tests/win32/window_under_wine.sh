#!/usr/bin/env bash
# window_under_wine.sh WINE_TOOLS ICS307-WINDOW.EXE WORK_FOLDER
#
# Drives ics307-window.exe under wine on a virtual screen (Xvfb) with
# xdotool, the window on the built-in emulated chip (--simulate), its status
# line in a file (--status-file), and its remote control on a free port of
# 127.0.0.1 (--listen) to ask the slider's value:
#   - --help and a bad option, on standard output / error, exit 0 / 2;
#   - the window's client area is 7125 x 3645 twips (475 x 243 pixels at 96 DPI);
#   - slider keys (Right, End, Home, Page Up / Down) program the chip;
#   - a click on f1, the focus order (Tab, Shift+Tab), a typed preset and
#     the space bar on f1 / f2;
#   - wheel notches over the slider (1 kHz, with Ctrl 10 kHz) and over each
#     digit of "kHz Soll" (found by its dark pixels) program the expected
#     words;
#   - "Aktuelle Frequenz speichern …" from the keyboard stores the request
#     (a bad name explained in the dialog), and the memory chosen from
#     "Speicher" programs its word;
#   - a bad preset is refused: the status says why, the chip keeps its
#     frequency, the box is marked until it is edited;
#   - a dragged thumb retunes where it is let go, not on the way;
#   - the context menu (Shift+F10, right click) toggles "Feinabstimmung";
#   - with a dial mapping stored, the slider runs over the dial and f1
#     programs the mapped CLK2; "Frequenzumsetzung …" opens its dialog,
#     which takes a new mapping from the keyboard and stores it;
#     --offset-khz and --multiplier override it, a bad form exits 2;
#   - its submenu "Serieller Anschluss" lists the prefix's COM ports, then
#     "Emulierter Chip"; a choice switches the port and is remembered in
#     %APPDATA%\ics307\ics307.ini; "Fernsteuerung (…)" stops and starts the
#     server on the --listen address (a free port, never rigctld's 4532);
#     with it off, slider keys program the chip and the window runs on;
#     --simulate overrides a remembered port and is not stored;
#   - Ctrl+K opens "Referenz kalibrieren", a bad reading keeps it open and
#     grows it, Escape closes it;
#   - Alt+F4 ends the program with status 0;
#   - --quit-when-shown ends on its own once the window is up;
#   - at 144 DPI the client area is 7125 x 3645 twips still (713 x 365 pixels).
# Its own wine prefix and server, made with DISPLAY set (wine's windows only
# appear on a display known to the first wine process of a server), every
# wine start through wine-namespace; wine's output goes to files.
# Exits 77 (skipped) only when Xvfb, xdotool, xwininfo or python3 is missing.
set -u

tools=${1:?usage: window_under_wine.sh WINE_TOOLS ICS307-WINDOW.EXE WORK_FOLDER}
exe=${2:?}
work=${3:?}
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool xwininfo python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 77
  fi
done

rm -rf -- "$work"
mkdir -p -- "$work"
export WINEPREFIX=$work/prefix WINEDEBUG=fixme-all WINEDLLOVERRIDES=mscoree,mshtml=
wine() { "$tools/wine-namespace" /usr/lib/wine/wine64 "$@"; }
xvfb_pid=""
window_pid=""
cleanup() {
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null && wait "$window_pid" 2>/dev/null
  [ -d "$WINEPREFIX" ] && "$tools/wine-prefix" end >>"$work/prefix.log" 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- status file:"; cat "$work/status" 2>/dev/null
  echo "--- window's standard error:"; cat "$work/window.err" 2>/dev/null
  exit 1
}

# Waits (up to about 60 s, a guard against hanging under load, not a speed
# check) until the command succeeds.
wait_until() {
  for _ in $(seq 600); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
# status_text, status_says, status_lacks: the status file read whole.
. "$here/../support/status_file.sh"
display_ready() { [ -s "$work/display" ]; }
pixel() { python3 "$here/x11_window.py" pixel "$wid" "$1" "$2"; }
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
# A window of the program with this exact title is mapped, or not.
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
gone() { ! shown "$1"; }
# The program's popup menu: a mapped window of its process without a title.
menu_open() {
  local w
  for w in $(xdotool search --onlyvisible --class ics307-window.exe 2>/dev/null); do
    [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] && return 0
  done
  return 1
}
menu_closed() { ! menu_open; }
ended() { ! kill -0 "$window_pid" 2>/dev/null; }
slider_at() { [ "$(slider_khz)" = "$1" ]; }
slider_moved_from() { [ "$(slider_khz)" != "$1" ]; }
# The slider's value as the window's remote control answers it, kHz.
# The request in Hz, as the remote control answers "f".
request_hz() { echo $(( $(slider_khz_hz) )); }
request_is() { [ "$(request_hz)" = "$1" ]; }
request_not() { [ "$(request_hz)" != "$1" ]; }
slider_khz() { echo $(( $(slider_khz_hz) / 1000 )); }
slider_khz_hz() {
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

# The twips of a control's middle, as pixels at 96 DPI (15 twips a pixel).
middle() { echo $(( ($1 + $3 / 2) / 15 )) $(( ($2 + $4 / 2) / 15 )); }
click_at() { xdotool mousemove --window "$wid" "$1" "$2" click "${3:-1}"; }

# 1. The screen, then the prefix and its server with DISPLAY known to them.
Xvfb -displayfd 5 -noreset -screen 0 800x600x24 5>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_until display_ready || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
echo "Xvfb on display $DISPLAY"
"$tools/wine-prefix" fresh >"$work/prefix.log" 2>&1 || fail "no wine prefix: $(tail -n 5 "$work/prefix.log")"

# 2. The help and a bad option.
wine "$exe" --help >"$work/help.out" 2>"$work/help.err"
status=$?
[ "$status" -eq 0 ] || fail "--help exited $status"
head -n 1 "$work/help.out" | grep -q '^Usage: .*ics307-window\.exe \[options\]' ||
  fail "--help printed no usage line: $(head -c 300 "$work/help.out")"
for option in --port --simulate --reference-khz --offset-khz --multiplier --listen --status-file --quit-when-shown; do
  grep -qF -- "$option" "$work/help.out" || fail "--help does not list $option"
done
wine "$exe" --baud 9600 >"$work/bad.out" 2>"$work/bad.err"
status=$?
[ "$status" -eq 2 ] || fail "a bad option exited $status, not 2"
grep -qF "ics307-window: Unknown option 'baud'." "$work/bad.err" || fail "bad option: $(cat "$work/bad.err")"
[ ! -s "$work/bad.out" ] || fail "a bad option wrote to standard output: $(cat "$work/bad.out")"
wine "$exe" --simulate --port COM7 >"$work/both.out" 2>"$work/both.err"
status=$?
[ "$status" -eq 2 ] || fail "--simulate with --port exited $status, not 2"
wine "$exe" --simulate --multiplier 0.25 >"$work/multiplier.out" 2>"$work/multiplier.err"
status=$?
[ "$status" -eq 2 ] || fail "--multiplier 0.25 exited $status, not 2"
grep -qF "write 1/4" "$work/multiplier.err" || fail "--multiplier 0.25: $(cat "$work/multiplier.err")"
echo "--help exit 0, bad options exit 2"

# 3. The window.
wine "$exe" --simulate --listen 127.0.0.1:0 --status-file "Z:$work/status" \
  >"$work/window.out" 2>"$work/window.err" &
window_pid=$!
wait_until status_says "Emulierter Chip: noch nicht programmiert." || fail "the window did not start"
port=$(status_text | sed -n 's/^Fernsteuerung an 127\.0\.0\.1:\([0-9]*\),.*/\1/p')
[ -n "$port" ] || fail "the status names no remote control port"
wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^ICS307-2 Programmierbarer Quarzgenerator\$" | head -n1)
[ -n "$wid" ] || fail "window not found on $DISPLAY"
# Without a window manager the X window is the client area.
size=$(xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "475x243" ] || fail "client area $size, not 475x243 (7125 x 3645 twips at 96 DPI)"
echo "window $wid, client area $size, remote control on port $port"

xdotool windowfocus --sync "$wid" || fail "could not focus the window"
# The slider has the focus from the start.
xdotool key Right
wait_until status_says "Emulierter Chip: liefert 2000 kHz an CLK2." || fail "Right did not retune"
[ "$(slider_khz)" = 2001 ] || fail "Right: the slider is at $(slider_khz), not 2001"
xdotool key End
wait_until status_says "liefert 30000 kHz an CLK2." || fail "End did not retune to 30000"
xdotool key Home
wait_until status_says "liefert 2000 kHz an CLK2." || fail "Home did not retune to 2000"
xdotool key Page_Up
wait_until slider_at 2010 || fail "Page Up: the slider is at $(slider_khz), not 2010"
xdotool key Up Down Down
wait_until slider_at 2009 || fail "Up, Down, Down: the slider is at $(slider_khz), not 2009"
echo "slider keys: Right, End, Home, Page Up, Up, Down"

# A drag: the thumb (at the left end after Home) is carried to the middle;
# while it is held the value stays, and where it is let go the chip is set.
xdotool key Home
wait_until slider_at 2000 || fail "Home: the slider is at $(slider_khz)"
xdotool mousemove --window "$wid" 65 52 mousedown 1
for x in 100 150 200 238; do xdotool mousemove --window "$wid" "$x" 52; sleep 0.2; done
held=$(slider_khz)
xdotool mouseup 1
[ "$held" = 2000 ] || fail "the slider changed to $held while its thumb was held"
wait_until slider_moved_from 2000 || fail "the dropped thumb did not retune"
dropped=$(slider_khz)
[ "$dropped" -gt 10000 ] && [ "$dropped" -lt 20000 ] || fail "the thumb was dropped at $dropped kHz, not mid-way"
echo "drag: held at 2000 kHz, dropped at $dropped kHz"

# f1 sits at 1920, 2520 twips, 735 x 375.
click_at $(middle 1920 2520 735 375)
wait_until status_says "Emulierter Chip: liefert 3500 kHz an CLK2." || fail "a click on f1 did not retune"
echo "f1 click: 3500 kHz"

# The wheel: over HScroll1 (its middle at pixel 240, 52) a notch is 1 kHz,
# with Ctrl 10 kHz; wine hands it to the control with the focus, the window
# to the one under the pointer.
xdotool mousemove --window "$wid" 240 52
xdotool click --repeat 11 --delay 50 4
wait_until request_is 3511000 || fail "11 notches over the slider did not reach 3511 kHz: $(request_hz)"
wait_until status_says "liefert 3511.1 kHz an CLK2." || fail "3511 kHz was not programmed"
xdotool keydown ctrl click 4 keyup ctrl
wait_until request_is 3521000 || fail "Ctrl and a notch did not reach 3521 kHz: $(request_hz)"
wait_until status_says "liefert 3521.7 kHz an CLK2." || fail "3521 kHz was not programmed"
xdotool click 5
wait_until request_is 3520000 || fail "a notch down did not reach 3520 kHz: $(request_hz)"
xdotool click 4
wait_until request_is 3521000 || fail "a notch up did not return to 3521 kHz: $(request_hz)"
echo "slider wheel: 1 kHz a notch, 10 kHz with Ctrl"

# Over Text1 (720, 1560 twips, 855 x 375: pixels 48..104 x 104..128) a
# notch turns the digit under the pointer: at every other column of its
# text ("3521", to the right), from the right, the kHz, 10-kHz, 100-kHz and
# MHz digits in turn.
read -r ink_left ink_right < <(python3 "$here/x11_window.py" ink "$wid" 51 108 51 17) ||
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
xdotool mousemove --window "$wid" "$ink_right" 116 click --repeat 2 --delay 50 4
wait_until request_is 3523000 || fail "two notches over the kHz digit did not reach 3523 kHz: $(request_hz)"
wait_until status_says "liefert 3523.8 kHz an CLK2." || fail "3523 kHz was not programmed"
echo "readout digits from the right turn by (Hz):$digits; two notches on the kHz digit: 3523 kHz"

# The memories from the keyboard: Shift+F10, Down past "Kalibrieren …",
# "Feinabstimmung", "Frequenzumsetzung …" and the greyed "Speicher" to
# "Aktuelle Frequenz speichern …"; its dialog refuses a bad name and stores
# a good one. Then, elsewhere, "Speicher" and its first entry.
xdotool windowfocus --sync "$wid"
xdotool key shift+F10
wait_until menu_open || fail "Shift+F10 opened no menu"
xdotool key Down Down Down Down Down Return
wait_until shown "Aktuelle Frequenz speichern" || fail "the menu did not open \"Aktuelle Frequenz speichern …\""
dialog=$(xdotool search --onlyvisible --name "^Aktuelle Frequenz speichern\$" | head -n1)
dialog_height() { xwininfo -id "$dialog" | awk '/Height:/ {print $2}'; }
before=$(dialog_height)
dialog_grown() { [ "$(dialog_height)" -gt "$before" ]; }
xdotool windowfocus --sync "$dialog"
xdotool type "80 m"
xdotool key Return
wait_until dialog_grown || fail "a bad name did not grow the dialog with its explanation"
shown "Aktuelle Frequenz speichern" || fail "a bad name closed the dialog"
xdotool key ctrl+a BackSpace BackSpace BackSpace BackSpace
xdotool type "cw80"
xdotool key Return
wait_until status_says "Speicher „cw80“: 3523 kHz gespeichert." || fail "the memory was not stored"
wait_until gone "Aktuelle Frequenz speichern" || fail "the dialog stayed open"
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 240 52 click --repeat 3 --delay 50 5
wait_until request_is 3520000 || fail "three notches down did not reach 3520 kHz: $(request_hz)"
xdotool key shift+F10
wait_until menu_open || fail "Shift+F10 opened no menu"
xdotool key Down Down Down Down Right Return
wait_until request_is 3523000 || fail "the memory chosen did not tune to 3523 kHz: $(request_hz)"
wait_until status_says "liefert 3523.8 kHz an CLK2." || fail "the memory's word was not programmed"
echo "memory stored from the keyboard and chosen from \"Speicher\": 3523 kHz"
# Back to f1, where the focus order below starts.
click_at $(middle 1920 2520 735 375)
wait_until status_says "liefert 3500 kHz an CLK2." || fail "a click on f1 did not retune"

# The focus order: from f1 back to the slider (Text3, Text2, Text1, HScroll1),
# then forward to Text3; a typed preset, Tab to f1 and the space bar.
xdotool key shift+Tab shift+Tab shift+Tab shift+Tab Page_Up
wait_until status_says "liefert 3510.2 kHz an CLK2." || fail "Shift+Tab did not lead back to the slider"
xdotool key Tab Tab Tab End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type 4000
xdotool key Tab space
wait_until status_says "liefert 4000 kHz an CLK2." || fail "Tab to Text3, 4000, Tab, space did not retune"
xdotool key Tab Tab space
wait_until status_says "liefert 7000 kHz an CLK2." || fail "Tab, Tab, space on f2 did not retune"
echo "focus order, typed preset, space on f1 and f2"

# A bad preset in Text3 (720, 2520 twips, 855 x 375: pixels 48, 168, 57 x 25).
xdotool key shift+Tab shift+Tab shift+Tab End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type abc
pixel_is 100 172 ffffff || fail "the preset box is not white before: $(pixel 100 172)"
xdotool key Tab space
wait_until status_says "f1: „abc“ ist keine Zahl und kein Speicher." || fail "the bad preset was not refused"
status_says "liefert 7000 kHz an CLK2." || fail "a refused preset changed the chip"
[ "$(slider_khz)" = 7000 ] || fail "a refused preset moved the slider to $(slider_khz)"
wait_until pixel_is 100 172 ffd0d0 || fail "the refused preset is not marked: $(pixel 100 172)"
xdotool key shift+Tab BackSpace
wait_until pixel_is 100 172 ffffff || fail "an edited preset stays marked: $(pixel 100 172)"
echo "bad preset: refused, marked until edited, chip and slider kept"

# The context menu from the keyboard and with the right button.
# Up from no choice, or from the first one under the pointer, is the last
# entry, "Fernsteuerung (…)"; six more up, past "Serieller Anschluss",
# "Speicher löschen …", "Aktuelle Frequenz speichern …", "Speicher" and
# "Frequenzumsetzung …" (separators are skipped), is "Feinabstimmung".
xdotool key Tab shift+F10
wait_until menu_open || fail "Shift+F10 opened no menu"
xdotool key Up Up Up Up Up Up Up Return
wait_until status_says "liefert 7000.000 kHz an CLK2." || fail "\"Feinabstimmung\" did not switch fine tuning on"
wait_until menu_closed || fail "the menu stayed open"
# An empty spot between the slider and the readouts.
click_at 200 85 3
wait_until menu_open || fail "a right click opened no menu"
xdotool key Up Up Up Up Up Up Up Return
wait_until status_says "liefert 7000 kHz an CLK2." || fail "\"Feinabstimmung\" did not switch fine tuning off"
echo "context menu: Shift+F10 and right click toggle Feinabstimmung"

# The calibration dialog.
xdotool key ctrl+k
wait_until shown "Referenz kalibrieren" || fail "Ctrl+K opened no calibration dialog"
dialog=$(xdotool search --onlyvisible --name "^Referenz kalibrieren\$" | head -n1)
height() { xwininfo -id "$dialog" | awk '/Height:/ {print $2}'; }
before=$(height)
grown() { [ "$(height)" -gt "$before" ]; }
xdotool windowfocus --sync "$dialog"
xdotool type abc
xdotool key Return
wait_until grown || fail "a bad reading did not grow the dialog with its explanation"
shown "Referenz kalibrieren" || fail "a bad reading closed the dialog"
xdotool key Escape
wait_until gone "Referenz kalibrieren" || fail "Escape did not close the dialog"
xdotool windowfocus --sync "$wid"
click_at $(middle 720 2520 855 375)
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type 4000
click_at $(middle 1920 2520 735 375)
wait_until status_says "liefert 4000 kHz an CLK2." || fail "the window does not answer after the dialog"
echo "calibration: Ctrl+K opens, a bad reading is explained, Escape closes"

# Alt+F4 closes the window and ends the program.
xdotool windowfocus --sync "$wid" key alt+F4
wait_until ended || fail "Alt+F4 did not end the program"
wait "$window_pid"
status=$?
window_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status after Alt+F4"
echo "Alt+F4: exit 0"

# --quit-when-shown: up, the port's state shown, and gone.
rm -f "$work/status"
wine "$exe" --simulate --quit-when-shown --status-file "Z:$work/status" >"$work/quit.out" 2>"$work/quit.err"
status=$?
[ "$status" -eq 0 ] || fail "--quit-when-shown exited $status"
status_says "Emulierter Chip: noch nicht programmiert." || fail "--quit-when-shown ended before the port's state was shown"
echo "--quit-when-shown: exit 0"

# The port and the remote control from the menu. The window starts on
# "COM1:" (nothing remembered yet), with its server on a free port of
# 127.0.0.1 that the menu then switches off and on.
com_ports=()
while read -r name _; do com_ports+=("$name"); done <"$WINEPREFIX/com-ports"
settings_file=$(printf '%s/drive_c/users/%s/AppData/Roaming/ics307/ics307.ini' "$WINEPREFIX" "$(id -un)")
# "key=value" in the [window] group of the settings file.
setting_is() {
  python3 - "$settings_file" "$1" "$2" <<'PY'
import configparser, sys
ini = configparser.ConfigParser(interpolation=None)
ini.read(sys.argv[1], encoding="utf-8")
value = ini.get("window", sys.argv[2], fallback=None)
sys.exit(0 if value == (None if sys.argv[3] == "-" else sys.argv[3]) else 1)
PY
}
setting() {
  python3 - "$settings_file" "$1" <<'PY'
import configparser, sys
ini = configparser.ConfigParser(interpolation=None)
ini.read(sys.argv[1], encoding="utf-8")
print(ini.get("window", sys.argv[2], fallback="(none)"))
PY
}
# A free port of 127.0.0.1 as the system hands one out.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}
# The server answers "f" on the remote port, or refuses the connection.
remote_answers() { port=$remote_port slider_khz >/dev/null 2>&1; }
remote_refused() {
  python3 - "$remote_port" <<'PY'
import socket, sys
try:
    socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=30).close()
except ConnectionRefusedError:
    sys.exit(0)
sys.exit(1)
PY
}
# A port's state in the status line, once it is opened or has failed to open.
port_shown() { status_text | grep -qE "^Port „$1“(: offen und bereit\.| lässt sich nicht öffnen)"; }
# Opens the context menu from the keyboard and chooses port entry $1 (0 is
# the first): Up twice from no choice is "Serieller Anschluss", Right opens
# it on its first entry.
choose_port_entry() {
  xdotool windowfocus --sync "$wid" || return 1
  xdotool key shift+F10
  wait_until menu_open || return 1
  xdotool key Up Up Right
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
  wait_until menu_closed
}
toggle_remote() {
  xdotool windowfocus --sync "$wid" || return 1
  xdotool key shift+F10
  wait_until menu_open || return 1
  xdotool key Up Return
  wait_until menu_closed
}

[ "${#com_ports[@]}" -gt 0 ] || echo "the prefix maps no COM port: the submenu holds \"Emulierter Chip\" alone"
rm -f "$work/status"
# A free port can be taken by another program before the window binds it:
# then the window ends with status 1 and another port is tried.
for try in 1 2 3 4 5; do
  remote_port=$(free_port)
  wine "$exe" --listen "127.0.0.1:$remote_port" --status-file "Z:$work/status" \
    >"$work/menu.out" 2>"$work/menu.err" &
  window_pid=$!
  listening_or_ended() { status_says "Fernsteuerung an 127.0.0.1:$remote_port" || ended; }
  wait_until listening_or_ended || fail "the window did not start on COM1:"
  ended || break
  wait "$window_pid"
  window_pid=""
  grep -qF "cannot listen on 127.0.0.1:$remote_port" "$work/menu.err" || fail "the window ended: $(cat "$work/menu.err")"
  [ "$try" -lt 5 ] || fail "no free port taken in five tries"
done
cp -- "$work/menu.err" "$work/window.err"
if [ "${#com_ports[@]}" -gt 0 ]; then
  wait_until port_shown COM1 || fail "the window did not show COM1's state"
fi
wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^ICS307-2 Programmierbarer Quarzgenerator\$" | head -n1)
[ -n "$wid" ] || fail "window not found on $DISPLAY"

# The prefix's ports in their order: entry i is com_ports[i]. COM1 is in
# use; the others first, then back to it.
entries=""
[ "${#com_ports[@]}" -gt 1 ] && entries="$(seq 1 $(( ${#com_ports[@]} - 1 ))) 0"
for i in $entries; do
  choose_port_entry "$i" || fail "the menu did not open or close for port entry $i"
  wait_until port_shown "${com_ports[$i]}" || fail "port entry $i did not switch to ${com_ports[$i]}"
  wait_until setting_is port "${com_ports[$i]}" || fail "${com_ports[$i]} was not remembered: port=$(setting port)"
done
# "Emulierter Chip" right after the ports.
choose_port_entry "${#com_ports[@]}" || fail "the menu did not open or close for \"Emulierter Chip\""
wait_until status_says "Emulierter Chip: noch nicht programmiert." || fail "\"Emulierter Chip\" did not switch"
wait_until setting_is emulated true || fail "\"Emulierter Chip\" was not remembered: emulated=$(setting emulated)"
setting_is port - || fail "the port stays remembered beside the emulated chip: port=$(setting port)"
echo "port submenu: ${com_ports[*]} then \"Emulierter Chip\", each switched to and remembered"

# The remote control: on from --listen, off and on again from the menu.
remote_answers || fail "the server on 127.0.0.1:$remote_port does not answer"
toggle_remote || fail "the menu did not open or close for the remote control"
wait_until remote_refused || fail "\"Fernsteuerung\" off: 127.0.0.1:$remote_port still takes connections"
wait_until setting_is remote false || fail "remote control off was not remembered: remote=$(setting remote)"
wait_until status_lacks "Fernsteuerung an" || fail "the status still names the server when it is off"
toggle_remote || fail "the menu did not open or close for the remote control"
wait_until remote_answers || fail "\"Fernsteuerung\" on: 127.0.0.1:$remote_port does not answer"
wait_until status_says "Fernsteuerung an 127.0.0.1:$remote_port" || fail "the status does not name the server again"
wait_until setting_is remote true || fail "remote control on was not remembered: remote=$(setting remote)"
# Off once more: the next starts must not listen on 127.0.0.1:4532.
toggle_remote || fail "the menu did not open or close for the remote control"
wait_until remote_refused || fail "\"Fernsteuerung\" off again: 127.0.0.1:$remote_port still takes connections"
wait_until setting_is remote false || fail "remote control off was not remembered: remote=$(setting remote)"
echo "remote control: off, on and off from the menu on 127.0.0.1:$remote_port, remembered"

# Retunes once the remote control is off: the window programs the chip and
# runs on (nothing of the server that went is left to report to).
xdotool windowfocus --sync "$wid" key End
wait_until status_says "Emulierter Chip: liefert 30000 kHz an CLK2." || fail "End with remote control off did not retune"
xdotool key Home
wait_until status_says "Emulierter Chip: liefert 2000 kHz an CLK2." || fail "Home with remote control off did not retune"
ended && fail "the program ended after a retune with remote control off"
status_lacks "Interner Fehler" || fail "a retune with remote control off gave an internal error"
echo "remote control off, then End and Home: the chip programmed, the window runs on"

# A port remembered, for the command line to override.
remembered=${com_ports[1]:-COM7}
if [ "${#com_ports[@]}" -gt 1 ]; then
  choose_port_entry 1 || fail "the menu did not open or close for port entry 1"
  wait_until port_shown "$remembered" || fail "port entry 1 did not switch to $remembered"
fi
xdotool windowfocus --sync "$wid" key alt+F4
wait_until ended || fail "Alt+F4 did not end the program"
wait "$window_pid"
status=$?
window_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status after Alt+F4"
if [ "${#com_ports[@]}" -le 1 ]; then
  # No second port to choose: the file says which one (unmapped, it fails to open).
  python3 - "$settings_file" "$remembered" <<'PY' || fail "cannot write $settings_file"
import configparser, sys
ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
ini.read(sys.argv[1], encoding="utf-8")
ini["window"]["port"] = sys.argv[2]
ini["window"].pop("emulated", None)
with open(sys.argv[1], "w", encoding="utf-8") as f:
    ini.write(f, space_around_delimiters=False)
PY
fi
setting_is remote false || fail "remote control is remembered on: the next start would listen on 4532"
cp -- "$settings_file" "$work/settings.before"
rm -f "$work/status"
wine "$exe" --simulate --quit-when-shown --status-file "Z:$work/status" >"$work/override.out" 2>"$work/override.err"
status=$?
[ "$status" -eq 0 ] || fail "--simulate over a remembered port exited $status"
status_says "Emulierter Chip: noch nicht programmiert." || fail "--simulate did not override the remembered $remembered"
cmp -s "$work/settings.before" "$settings_file" || fail "--simulate changed the settings file: $(diff "$work/settings.before" "$settings_file")"
setting_is port "$remembered" || fail "--simulate was stored: port=$(setting port)"
rm -f "$work/status"
wine "$exe" --quit-when-shown --status-file "Z:$work/status" >"$work/remembered.out" 2>"$work/remembered.err"
status=$?
[ "$status" -eq 0 ] || fail "a start on the remembered port exited $status"
port_shown "$remembered" || fail "a start without options did not take the remembered $remembered"
echo "--simulate overrides the remembered $remembered and is not stored; without options $remembered is taken"

# A dial mapping, stored as `ics307 mapping --offset-khz -12 --multiplier 4`
# stores it: the slider runs over the dial (End: dial 7512 kHz, CLK2 30000
# kHz), f1 (a dial of 3500 kHz) programs the word of CLK2 13952 kHz, and
# "Frequenzumsetzung …" (Up three times from no choice) opens the dialog,
# which takes a new mapping from the keyboard and stores it.
cp -- "$settings_file" "$work/settings.unmapped"
python3 - "$settings_file" <<'PY' || fail "cannot write $settings_file"
import configparser, sys
ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
ini.read(sys.argv[1], encoding="utf-8")
ini["window"]["preset1"] = "3500"  # typed over earlier on
ini["mapping"] = {"offset_khz": "-12", "multiplier": "4/1"}
with open(sys.argv[1], "w", encoding="utf-8") as f:
    ini.write(f, space_around_delimiters=False)
PY
rm -f "$work/status"
wine "$exe" --simulate --status-file "Z:$work/status" >"$work/mapped.out" 2>"$work/mapped.err" &
window_pid=$!
wait_until status_says "Frequenzumsetzung CLK2 = 4 × (Skala − 12 kHz), Skala 512 bis 7512 kHz." ||
  fail "the window did not start with the stored mapping"
wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^ICS307-2 Programmierbarer Quarzgenerator\$" | head -n1)
[ -n "$wid" ] || fail "the mapped window was not found"
xdotool windowfocus --sync "$wid" || fail "could not focus the mapped window"
click_at $(middle 1920 2520 735 375)
wait_until status_says "Emulierter Chip: liefert 13952.3 kHz an CLK2." || fail "f1 under the mapping did not program CLK2 13952 kHz"
status_says "Skala erreicht 3500 kHz" || fail "the status line does not name the dial achieved"
xdotool key shift+Tab shift+Tab shift+Tab shift+Tab End
wait_until status_says "Emulierter Chip: liefert 30000 kHz an CLK2." || fail "End under the mapping did not go to the dial's end"
status_says "Skala erreicht 7512 kHz" || fail "End: the status line does not name the dial 7512 kHz"
echo "stored mapping: f1 programs CLK2 13952 kHz for the dial 3500 kHz, End the dial 7512 kHz"
xdotool key shift+F10
wait_until menu_open || fail "Shift+F10 opened no menu on the mapped window"
# Six up from no choice, past the memories' three entries, is "Frequenzumsetzung …".
xdotool key Up Up Up Up Up Up Return
wait_until shown "Frequenzumsetzung" || fail "\"Frequenzumsetzung …\" opened no dialog"
dialog=$(xdotool search --onlyvisible --name "^Frequenzumsetzung\$" | head -n1)
before=$(height)
xdotool windowfocus --sync "$dialog"
xdotool type 9000
xdotool key Tab
xdotool type 0.25
xdotool key Return
wait_until grown || fail "a bad multiplier did not grow the dialog with its explanation"
shown "Frequenzumsetzung" || fail "a bad multiplier closed the dialog"
status_lacks "gespeichert" || fail "a bad multiplier was taken"
xdotool key shift+Tab Tab
xdotool type 1
xdotool key Return
wait_until gone "Frequenzumsetzung" || fail "Enter did not take the mapping"
wait_until status_says "Frequenzumsetzung CLK2 = Skala + 9000 kHz gespeichert." || fail "the new mapping was not said"
wait_until status_says "Skala erreicht 7512.8 kHz; CLK2 = Skala + 9000 kHz, Skala 1 bis 21000 kHz." ||
  fail "the chip was not retuned to the dial under the new mapping"
status_says "liefert 16512.8 kHz an CLK2." || fail "the dial 7512 kHz under the new mapping does not program CLK2 16512 kHz"
xdotool windowfocus --sync "$wid" key alt+F4
wait_until ended || fail "Alt+F4 did not end the mapped window"
wait "$window_pid"
window_pid=""
python3 - "$settings_file" <<'PY' || fail "the new mapping was not stored: $(cat "$settings_file")"
import configparser, sys
ini = configparser.ConfigParser(interpolation=None)
ini.read(sys.argv[1], encoding="utf-8")
sys.exit(0 if (ini.get("mapping", "offset_khz", fallback=None), ini.get("mapping", "multiplier", fallback=None)) == ("9000", "1/1") else 1)
PY
echo "mapping dialog: a bad multiplier kept it open, Enter took and stored CLK2 = dial + 9000 kHz"
rm -f "$work/status"
wine "$exe" --simulate --quit-when-shown --offset-khz -9000 --multiplier -1 --status-file "Z:$work/status" \
  >"$work/override.out" 2>"$work/override.err"
status=$?
[ "$status" -eq 0 ] || fail "--offset-khz and --multiplier exited $status"
status_says "Frequenzumsetzung CLK2 = 9000 kHz − Skala, Skala 1 bis 7000 kHz." || fail "the options did not override the stored mapping"
cp -- "$work/settings.unmapped" "$settings_file"
echo "--offset-khz -9000 --multiplier -1 override the stored mapping for the run"

# At 144 DPI (the system's setting, which the window follows) the client
# area is 7125 x 3645 twips at 10 twips a pixel, rounded: 713 x 365.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >"$work/reg.out" 2>&1 ||
  fail "cannot set 144 DPI: $(cat "$work/reg.out")"
wine "$exe" --simulate >"$work/dpi.out" 2>"$work/dpi.err" &
window_pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^ICS307-2 Programmierbarer Quarzgenerator\$" | head -n1)
[ -n "$wid" ] || fail "window not found at 144 DPI"
size=$(xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "713x365" ] || fail "client area $size at 144 DPI, not 713x365"
xdotool windowfocus --sync "$wid" key alt+F4
wait_until ended || fail "Alt+F4 did not end the program at 144 DPI"
wait "$window_pid"
status=$?
window_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status at 144 DPI"
echo "144 DPI: client area $size"
echo "PASS"
