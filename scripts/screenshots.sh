#!/usr/bin/env bash
# Runs the desktop program under a virtual X server and writes one PNG per
# screen into the output folder (default build-screens/):
#   splash.png, intro.png            a new user's first start
#   tutorial.png, main-window.png    alice of scripts/try.sh (registration and
#                                    log-page test servers), logged in by her
#                                    headless program, which is then stopped
# The programs' logs, with the texts each screen showed, go to
# <output>/program.log.
#
# Usage: screenshots.sh [program] [output folder]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build-run/src/app/Quillmere}
out=${2:-$root/build-screens}
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 2; }
program=$(realpath "$program")
build=$(cd "$(dirname "$program")/../.." && pwd)
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/setup-deps.sh installs it)" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/setup-deps.sh installs it)" >&2; exit 2; }

work=$(mktemp -d /tmp/qmscreens-XXXXXX)
export QM_TRY_DIR=$work/try QM_TRY_RUNTIME=$work/try-runtime QM_TRY_BUILD=$build QM_TRY_NO_BUILD=1 QM_TRY_WAIT=120
xvfb_pid=
gui_pid=
try_up=0
finish() {
  [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null || true
  [ "$try_up" = 1 ] && bash "$root/scripts/try.sh" down >/dev/null 2>&1 || true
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

# Runs the program for a user (home folder, runtime folder) with the
# environment of a desktop session on the virtual display; the face is
# "gui" (recording each screen) or "headless".
run_program() {
  local face=$1 home=$2 runtime=$3
  shift 3
  mkdir -p "$runtime"
  chmod 700 "$runtime"
  (
    cd "$home"
    export HOME=$home USER=$(basename "$home") XDG_RUNTIME_DIR=$runtime
    export XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
    export ASAN_OPTIONS=detect_leaks=0
    if [ "$face" = gui ]; then
      export DISPLAY=$display QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software
      export QM_GUI_SCREEN_LOG=1 QM_GUI_SCREENSHOT_DIR=$records
    else
      export QT_QPA_PLATFORM=offscreen
    fi
    exec "$program" "$@" >>"$work/output.txt" 2>&1 </dev/null
  ) &
}

# Ends the GUI program of the user by a second start, in order.
stop_gui() {
  local home=$1 runtime=$2
  (
    export HOME=$home USER=$(basename "$home") XDG_RUNTIME_DIR=$runtime DISPLAY=$display QT_QPA_PLATFORM=xcb
    export ASAN_OPTIONS=detect_leaks=0
    cd "$home"
    "$program" shutdown
  )
  wait "$gui_pid" || { echo "the program ended with $?" >&2; exit 1; }
  gui_pid=
}

# Waits for the record of a screen and copies it under its name in the output.
keep() {
  local record=$1 name=$2
  wait_for "the screen $record" test -s "$records/$record.png"
  cp "$records/$record.png" "$out/$name.png"
  rm -f "$records/$record.png"
}

window_shown() { DISPLAY=$display xdotool search --onlyvisible --name "^$1\$" >/dev/null; }

# ---- A new user: the splash, then the introduction.
run_program gui "$work/home" "$work/runtime"
gui_pid=$!
keep splash splash
keep intro intro
wait_for "the window" window_shown Quillmere
stop_gui "$work/home" "$work/runtime"

# ---- alice, logged in through the test servers by her headless program.
bash "$root/scripts/try.sh" up >"$work/try.txt" 2>&1 || { cat "$work/try.txt" >&2; exit 1; }
try_up=1
alice_pid=$(awk '$1 == "alice" { print $2 }' "$QM_TRY_DIR/pids")
kill -TERM "$alice_pid"
wait_for "alice's headless program to end" sh -c "! kill -0 $alice_pid 2>/dev/null"
alice=$QM_TRY_DIR/alice
alice_runtime=$QM_TRY_RUNTIME/alice
reg_url=$(sed -n 's/^registration_server=//p' "$QM_TRY_DIR/info")
alice_arguments=(--ini-file="$alice/quillmere.ini" --registration-server="$reg_url" --show-introduction=false)

# The tutorial after the first login.
run_program gui "$alice" "$alice_runtime" "${alice_arguments[@]}"
gui_pid=$!
keep tutorial tutorial
stop_gui "$alice" "$alice_runtime"

# The main window.
run_program gui "$alice" "$alice_runtime" "${alice_arguments[@]}" --show-tutorial=false
gui_pid=$!
keep spaces main-window
stop_gui "$alice" "$alice_runtime"

{
  find "$work/home" "$alice" -path '*/logs/*.log' -exec cat {} +
  # What was written before a log started.
  cat "$work/output.txt"
} >"$out/program.log"
echo "screens in $out:" $(cd "$out" && ls *.png)
