#!/usr/bin/env bash
# Runs the desktop program under a virtual X server on a fresh user and writes
# one PNG per screen it shows into the output folder (default build-screens/):
# splash.png, then the first screen after it (first-screen.png). The program's
# log, with the texts each screen showed, goes to <output>/program.log.
#
# Usage: screenshots.sh [program] [output folder]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build-run/src/app/Quillmere}
out=${2:-$root/build-screens}
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 2; }
program=$(realpath "$program")
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/setup-deps.sh installs it)" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/setup-deps.sh installs it)" >&2; exit 2; }

work=$(mktemp -d /tmp/qmscreens-XXXXXX)
xvfb_pid=
program_pid=
finish() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# Waits up to 60 s for a condition (a command).
wait_for() {
  local what=$1
  shift
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  echo "timed out waiting for $what" >&2
  [ -f "$work/output.txt" ] && tail -20 "$work/output.txt" >&2
  return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_for "the X server" test -s "$work/display"
display=:$(cat "$work/display")

mkdir -p "$out" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
rm -f "$out"/*.png "$out/program.log"
records=$work/records
(
  cd "$work/home"
  export HOME=$work/home USER=${USER:-qmscreens} XDG_RUNTIME_DIR=$work/runtime
  export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
  export DISPLAY=$display QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software
  export QM_GUI_SCREEN_LOG=1 QM_GUI_SCREENSHOT_DIR=$records ASAN_OPTIONS=detect_leaks=0
  exec "$program" >"$work/output.txt" 2>&1 </dev/null
) &
program_pid=$!

wait_for "the splash" test -s "$records/splash.png"
# The screen after the splash: the introduction of a new user.
wait_for "the first screen" test -s "$records/intro.png"
wait_for "the window" sh -c "DISPLAY=$display xdotool search --onlyvisible --name '^Quillmere\$' >/dev/null"
cp "$records/splash.png" "$out/splash.png"
cp "$records/intro.png" "$out/first-screen.png"

# A second start ends the program in order.
(
  export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime DISPLAY=$display QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0
  "$program" shutdown
)
wait "$program_pid" || { echo "the program ended with $?" >&2; exit 1; }
program_pid=
cat "$work/home/.local/share/Quillmere3/logs/"*.log > "$out/program.log"
echo "screens in $out:" $(cd "$out" && ls *.png)
