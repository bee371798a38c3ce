# status_file.sh -- sourced by the window scripts; needs $work, the scratch
# folder holding the file the window's --status-file names ($work/status).
#
# The status line as last written whole. The window rewrites the file in
# place on every change (a remote client coming or going is one), emptying
# it first, and ends the text with a line feed: a read in between finds it
# empty or cut short and is made again (up to about 10 s, a guard against
# hanging). Fails while there is no file yet.
status_text() {
  local text
  for _ in $(seq 1000); do
    [ -e "$work/status" ] || return 1
    text=$(cat -- "$work/status" 2>/dev/null; printf x)
    text=${text%x}
    if [ -n "$text" ] && [ "${text: -1}" = $'\n' ]; then
      printf '%s' "$text"
      return 0
    fi
    sleep 0.01
  done
  return 1
}
status_says() { status_text | grep -qF -- "$1"; }
status_lacks() { ! status_text | grep -qF -- "$1"; }
