#!/usr/bin/env bash
# ldkit started as Explorer starts a console program: by wine's start, in a console window
# of its own, on a display of Xvfb's. Double-clicked (no arguments) and with an archive
# dropped on it, it stays open until a key is pressed, then ends with status 0; started by
# cmd on that console it shares the console and ends without waiting.
#   explorer_start_test.sh <ldkit.exe> win64|win32 <make_sample_archive> <work folder>
set -euo pipefail
exe=$1 arch=$2 make_archive=$3 work=$4
repo=$(cd "$(dirname "$0")/.." && pwd)
name=$(basename "$exe")

fail() {
  echo "$*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/game"
xvfb=
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
}
trap cleanup EXIT

# A display of its own, whose number Xvfb picks and writes on descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")" WINEPREFIX=$work/prefix WINEARCH=$arch WINEDEBUG=-all LANG=en_US.UTF-8
"$repo/scripts/wine-prefix" create "$arch" "$WINEPREFIX"

# The game folder, with the program in it as users put it there.
cp "$exe" "$work/game/"
"$make_archive" "$work/game/LINKDATA_A_ENG.BIN" >/dev/null
dropped=$(winepath -w "$work/game/LINKDATA_A_ENG.BIN" 2>/dev/null)

# start_in_game_folder <program and arguments...>: as Explorer starts it, the runner's
# status written to $work/status when it ends. The window of the run before is gone first,
# so that the window found is this run's.
start_in_game_folder() {
  for _ in $(seq 240); do
    [ -z "$(xdotool search --onlyvisible --name "$name" 2>/dev/null || true)" ] && break
    sleep 0.25
  done
  rm -f "$work/status"
  (
    cd "$work/game"
    status=0
    wine start /wait "$@" </dev/null >/dev/null 2>&1 || status=$?
    echo "$status" >"$work/status"
  ) &
}

console_window() {
  for _ in $(seq 240); do
    window=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && return 0
    sleep 0.25
  done
  return 1
}

ended_with() {
  for _ in $(seq 240); do
    [ -s "$work/status" ] && break
    sleep 0.25
  done
  [ "$(cat "$work/status" 2>/dev/null)" = "$1" ]
}

waits_for_a_key() {
  local label=$1
  shift
  start_in_game_folder "$name" "$@"
  console_window || fail "$label: no console window of $name"
  sleep 2
  [ ! -e "$work/status" ] || fail "$label: ended without a key"
  # The console may have made its window anew meanwhile: the key goes to the one there now,
  # again until the program has ended (an X error may lose one).
  for _ in $(seq 20); do
    [ -e "$work/status" ] && break
    for target in $(xdotool search --onlyvisible --name "$name" 2>/dev/null || true); do
      xdotool key --window "$target" space 2>/dev/null || true
    done
    sleep 1
  done
  ended_with 0 || fail "$label: did not end with status 0 after a key ($(cat "$work/status" 2>/dev/null))"
  echo "$label: waited for a key"
}

# cmd on the console too: ldkit is not alone there, shows cmd's error for no command and
# ends at once; so does cmd, and the window closes.
start_in_game_folder cmd /c "$name"
ended_with 2 || fail "started by cmd: did not end by itself with status 2 ($(cat "$work/status" 2>/dev/null))"
echo "started by cmd: did not wait"

waits_for_a_key "double-clicked"
waits_for_a_key "archive dropped" "$dropped"

cleanup
trap - EXIT
rm -rf "$work"
