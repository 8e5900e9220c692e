#!/usr/bin/env bash
# Runs the desktop program under a virtual X server and writes one PNG per
# screen into the output folder (default build-screens/), reaching each
# screen by keys and clicks (xdotool) as a user would:
#   splash.png, intro.png, login-provider.png
#                                    a new user's first start (the registration
#                                    server offers the provider page)
#   login-eula.png                   a new user of a packaged installation
#   login.png, forgot-password.png, registration.png, activation.png
#                                    another new user on the login page, the
#                                    temporary password, her registration and
#                                    its activation, which the server holds back
#   registration-landscape.png       the registration page of a small window in
#                                    landscape mode, its buttons inside it
#   login-web-form.png               a third one on the web login's own form
#                                    (the 2D renderer, which draws no web page)
#   web-registration.png             a fourth one on the registration service's
#                                    web registration page, in the web view
#   tutorial.png                     alice of scripts/try.sh (registration and
#                                    log-page test servers), logged in by her
#                                    headless program, which is then stopped
#   first-screen.png, main-window.png, main-menu.png, spaces-active.png,
#   spaces-inactive.png, spaces-trash.png
#                                    her Space lists and the side menu
#   activities.png, folder-upload.png
#                                    her activities, an upload of hers held
#                                    back by the host server above them, and
#                                    the held file's row in her folder (dark,
#                                    beside synced rows)
#   tray-menu.png                    the whole display meanwhile: a panel
#                                    (trayer) came while her program ran, its
#                                    icon docked there, and its menu tells
#                                    her upload
#   settings.png, settings-backup.png, settings-advanced.png,
#   settings-proxy.png, settings-support.png
#                                    her settings and their pages
#   protection.png, profile.png, pin-lock.png
#                                    application protection, her profile, her
#                                    window locked by a PIN
#   space-information.png, space-name.png, space-location.png, space-size.png,
#   space-server.png, space-advanced.png
#                                    a Space's information and its pages
#   folder.png, folder-grid.png, file-information.png, folder-empty.png
#                                    her files: a folder as a list and a grid,
#                                    a file's information, a new empty folder
#   space-members.png, member-information.png, space-invite.png
#                                    the members of her Space, bob's
#                                    information and the invite screen
#   invitations.png, invitation-information.png
#                                    bob's invitation to a Space of his
#   address-book.png, contact-spaces.png
#                                    her address book and the Spaces she
#                                    shares with bob
#   settings-server.png, server-information.png, space-create.png
#                                    her host servers, the first one's
#                                    information, and the create screen with
#                                    the server a new Space goes to
#   folder-selected.png              welcome.txt selected in select mode
#   move-copy.png, import-conflict.png, open-with.png
#                                    a file's move page, its copy into its own
#                                    folder (the name is taken) and its "Open
#                                    with" chooser
#   spaces-search.png                a search of her Spaces and their files
#   file-versions.png, file-publish.png, comments.png
#                                    welcome.txt's two versions (a line added),
#                                    the publish page of its current one and her
#                                    comment on it
#   file-conflict.png, folder-conflict.png
#                                    welcome.txt changed by her and by bob at
#                                    once: its information and its row with
#                                    the alert mark
#   folder-download.png              a new file of bob's on its way to her (the
#                                    server holds the rest of it): its row with
#                                    the icon of a file not yet here, beside
#                                    the conflict and the synced rows
#   spaces-news.png                  her Space's badge lit by bob's news
#   space-activities.png             the activities below her Space's row
#   root-question.png                her Space folder replaced by an empty one:
#                                    the question with its two answers
#   space-waiting-for-room.png       her Space while bob's files wait for room
#                                    on a full disk under her folder (as root)
#   error-list.png                   the error of her Space: the host server
#                                    refuses her uploads, out of disk space
#   settings-language.png, restart-required.png
#                                    her language page and the notice that a
#                                    new language applies at the next start
#   spaces-de.png, menu-de.png, settings-de.png, settings-language-de.png,
#   settings-backup-de.png, settings-advanced-de.png
#                                    her Space list, menu and settings in
#                                    German, each with its texts (.texts)
#   update.png                       dora, a new user, is told of a newer
#                                    version by a small update document server
#   help.png                         her help screen: the registration
#                                    service's help page in the web view
#   start-failure.png                her headless program holds the data folder
#   disabled-gui.png                 the registration server deactivated her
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
gui_home=
gui_runtime=
headless_pid=
update_server_pid=
trayer_pid=
try_up=0
room_mount=
finish() {
  [ -n "$update_server_pid" ] && kill "$update_server_pid" 2>/dev/null || true
  [ -n "$trayer_pid" ] && kill "$trayer_pid" 2>/dev/null || true
  [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null || true
  [ -n "$headless_pid" ] && kill "$headless_pid" 2>/dev/null || true
  [ "$try_up" = 1 ] && bash "$root/scripts/try.sh" down >/dev/null 2>&1 || true
  [ -n "$room_mount" ] && umount -l "$room_mount" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# Sleeps without a process of its own: a read that times out on a pipe that
# nobody writes (the waits below look many times a second, and each sleep
# or test as a process of its own added up to seconds of CPU in a run).
mkfifo "$work/nap"
exec {nap_fd}<>"$work/nap"
nap() { read -rt "$1" -u "$nap_fd" || true; }

# Waits up to 60 s for a condition (a command; a shell function or builtin
# costs no process each look).
wait_for() {
  local what=$1 end=$((SECONDS + 60))
  shift
  while [ "$SECONDS" -le "$end" ]; do
    "$@" && return 0
    nap 0.1
  done
  echo "timed out waiting for $what" >&2
  [ -f "$work/output.txt" ] && tail -20 "$work/output.txt" >&2
  # What the window recorded last: its newest records and their texts.
  if [ -d "${records:-}" ]; then
    ls -t "$records" | head -n 6 >&2
    for texts in $(ls -t "$records"/*.texts 2>/dev/null | head -n 2); do
      echo "$texts:" >&2
      cut -f 2 "$texts" | head -n 30 >&2
    done
  fi
  return 1
}

# -noreset: the server keeps its state when its last client leaves. Without
# it, a program started just after the one before ended met a server in the
# middle of starting over ("could not connect to display") and gave up.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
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
  # Each window starts without the records of the one before.
  if [ "$face" = gui ]; then
    rm -rf "$records"
    gui_home=$home gui_runtime=$runtime
  fi
  (
    cd "$home"
    export HOME=$home USER=$(basename "$home") XDG_RUNTIME_DIR=$runtime
    export XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
    export ASAN_OPTIONS=detect_leaks=0
    if [ "$face" = gui ]; then
      export DISPLAY=$display QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software
      # The web engine's sandbox refuses the system administrator (CI runs
      # as root): turned off on purpose here, the web pages show.
      [ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
      export QM_GUI_SCREEN_LOG=1 QM_GUI_SCREENSHOT_DIR=$records
    else
      export QT_QPA_PLATFORM=offscreen
    fi
    exec "${run_with:-$program}" "$@" >>"$work/output.txt" 2>&1 </dev/null
  ) &
}

# A second start of the program of the user, with the arguments (none: it
# asks the running program to show its window).
second_start() {
  local home=$1 runtime=$2
  shift 2
  (
    export HOME=$home USER=$(basename "$home") XDG_RUNTIME_DIR=$runtime DISPLAY=$display QT_QPA_PLATFORM=xcb
    export ASAN_OPTIONS=detect_leaks=0
    cd "$home"
    "$program" "$@"
  )
}

# Ends the GUI program of the user by a second start, in order.
stop_gui() {
  second_start "$1" "$2" shutdown
  wait "$gui_pid" || {
    echo "the program ended with $?; the end of its output:" >&2
    tail -40 "$work/output.txt" >&2
    exit 1
  }
  gui_pid=
}

# ---- Records: the program writes <record>.png and <record>.texts (the
# centre of each visible text) into $records whenever a screen, page or
# panel came on top and stood still.

# Drops the last picture of the records, so that the next wait sees a new one.
forget() {
  local record
  for record; do rm -f "$records/$record.png"; done
}

await() { wait_for "the screen $1" test -s "$records/$1.png"; }

# Waits for the record and copies it under each of the names into the output.
keep() {
  local record=$1 name
  shift
  await "$record"
  for name; do cp "$records/$record.png" "$out/$name.png"; done
}

# Runs the action (a command) and waits for the record it brings.
step() {
  local record=$1
  shift
  forget "$record"
  "$@"
  await "$record"
}

window_shown() { DISPLAY=$display xdotool search --onlyvisible --name "^$1\$" >/dev/null; }

# What the X server holds when a window was not found: the top-level windows
# with their names and map states, and whether the program still runs.
describe_windows() {
  local id
  echo "the program ${gui_pid:-?} is $(kill -0 "${gui_pid:-0}" 2>/dev/null && echo running || echo gone)"
  command -v xwininfo >/dev/null || return 0
  for id in $(DISPLAY=$display xwininfo -root -children 2>&1 | grep -o '^ *0x[0-9a-f]*'); do
    DISPLAY=$display xwininfo -id "$id" 2>&1 | grep -E 'xwininfo: Window id|Map State|Absolute upper-left|Width|Height' | tr -s ' \n' ' '
    echo
  done
}

# ---- Driving the program's window as a user would: keys to the window that
# has the keyboard, clicks on a control by the text it shows on a record.
window=
take_window() {
  if ! wait_for "the window" window_shown Quillmere; then
    # A program that ended has no window to show: a second start would
    # become the program itself and the run would wait on it for ever.
    if ! kill -0 "$gui_pid" 2>/dev/null; then
      echo "the program ended before its window showed" >&2
      [ -f "$work/output.txt" ] && tail -20 "$work/output.txt" >&2
      exit 1
    fi
    # Seen once on a loaded machine: the program drew its screens but the
    # window was not on the display. What the server held is printed; a
    # second start, as a user would make, asks the program to show it.
    describe_windows >&2
    echo "the window was not on the display: a second start asks for it" >&2
    second_start "$gui_home" "$gui_runtime"
    wait_for "the window after a second start" window_shown Quillmere || { describe_windows >&2; return 1; }
  fi
  window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Quillmere$' | head -n 1)
  DISPLAY=$display timeout 10 xdotool windowfocus --sync "$window" || DISPLAY=$display xdotool windowfocus "$window"
}

# Whether the record shows a text that reads exactly so (read in the shell:
# the waits look at it many times).
shows() {
  local place text owners
  [ -f "$records/$1.texts" ] || return 1
  while IFS=$'\t' read -r place text owners; do
    [ "$text" = "$2" ] && return 0
  done <"$records/$1.texts"
  return 1
}

# A new window of hers, started on the active Space list once that lists her
# Space (the tours below mostly go on in the window before, from its list).
# The list's first record may come before its rows (a loaded machine): the
# list is then left and shown again through the menu.
fresh_window() {
  stop_gui "$alice" "$alice_runtime"
  run_program gui "$alice" "$alice_runtime" "${alice_arguments[@]}" --show-tutorial=false
  gui_pid=$!
  await spaces
  take_window
  for _ in $(seq 30); do
    shows spaces "Shared with bob" && return 0
    nap 1
    step mainMenu click spaces "☰"
    step inactivespaces click mainMenu "Inactive Spaces"
    step mainMenu click inactivespaces "☰"
    step spaces click mainMenu "Active Spaces"
  done
  echo "her Space list never showed her Space" >&2
  exit 1
}

# Back from a tour to the Space list in the same window, by Escape through
# the named records (the pages between) and then the list: a window costs a
# start of the program and one to end it. A window that does not come back
# so is replaced by a fresh one.
list_on_top() { [ -s "$records/spaces.png" ] || [ -s "$records/activeSpacesScreen.png" ]; }
back_to_list() {
  local record end
  for record in "$@" ""; do
    if [ -n "$record" ]; then forget "$record"; else forget spaces activeSpacesScreen; fi
    press Escape
    end=$((SECONDS + 20))
    until if [ -n "$record" ]; then [ -s "$records/$record.png" ]; else list_on_top; fi; do
      if [ "$SECONDS" -gt "$end" ]; then
        echo "no way back to the Space list by ${record:-the list}: a new window" >&2
        fresh_window
        return
      fi
      nap 0.1
    done
  done
}

# Clicks the last visible text of the record that reads exactly so (drawn on
# top of the others); a third argument names the mouse button.
click() {
  local record=$1 text=$2 button=${3:-1} place
  place=$(awk -F'\t' -v text="$text" '$2 == text { place = $1 } END { print place }' "$records/$record.texts")
  [ -n "$place" ] || { echo "no \"$text\" on the screen $record" >&2; exit 1; }
  DISPLAY=$display xdotool mousemove --window "$window" ${place% *} ${place#* } click "$button"
}

# Clicks the text as click does, among the texts that lie in the named items
# (object names joined by "/", as the record's third column has them): a
# page's own button, not the like one of the page below.
click_in() {
  local record=$1 owners=$2 text=$3 place
  place=$(awk -F'\t' -v text="$text" -v owners="/$owners/" \
    '$2 == text && index("/" $3 "/", owners) { place = $1 } END { print place }' "$records/$record.texts")
  [ -n "$place" ] || { echo "no \"$text\" in $owners on the screen $record" >&2; exit 1; }
  DISPLAY=$display xdotool mousemove --window "$window" ${place% *} ${place#* } click 1
}

press() { DISPLAY=$display xdotool key --clearmodifiers "$@"; }

# The window as it is now, for a state that brings no record of its own (a
# row selected): the X server's picture of it into the output.
grab() {
  DISPLAY=$display xwd -silent -id "$window" | python3 "$root/scripts/xwd-to-png.py" "$out/$1.png"
}
type_text() { DISPLAY=$display xdotool type --clearmodifiers -- "$1"; }

# ---- alice, logged in through the test servers by her headless program.
bash "$root/scripts/try.sh" up >"$work/try.txt" 2>&1 || { cat "$work/try.txt" >&2; exit 1; }
try_up=1
alice_pid=$(awk '$1 == "alice" { print $2 }' "$QM_TRY_DIR/pids")
kill -TERM "$alice_pid"
alice_ended() { ! kill -0 "$alice_pid" 2>/dev/null; }
wait_for "alice's headless program to end" alice_ended
alice=$QM_TRY_DIR/alice
alice_runtime=$QM_TRY_RUNTIME/alice
reg_url=$(sed -n 's/^registration_server=//p' "$QM_TRY_DIR/info")
alice_arguments=(--ini-file="$alice/quillmere.ini" --registration-server="$reg_url" --show-introduction=false)

# bob, still running headless, makes a Space of his and invites alice to it:
# her windows find the invitation once they ask the registration server.
bob_socket=$QM_TRY_RUNTIME/bob/quillmere-bob-shell-extension
bob_space="Plans from bob"
answer=$(curl -sS --max-time 120 --unix-socket "$bob_socket" -X POST --data-urlencode "spaceName=$bob_space" \
  --data-urlencode "spacePath=$QM_TRY_DIR/bob/Spaces" http://localhost/api/createSpace || true)
bob_space_id=$(python3 -c 'import json, sys; print(json.load(sys.stdin).get("spaceId", ""))' <<<"$answer" 2>/dev/null || true)
[ -n "$bob_space_id" ] || { echo "bob made no Space: $answer" >&2; exit 1; }
answer=$(curl -sS --max-time 120 --unix-socket "$bob_socket" -H 'Content-Type: application/json' \
  --data-binary "[{\"spaceId\": $bob_space_id, \"name\": \"alice\", \"text\": \"from bob\"}]" \
  http://localhost/api/inviteMember || true)
python3 -c 'import json, sys; sys.exit(0 if json.load(sys.stdin)[0].get("result") else 1)' <<<"$answer" 2>/dev/null ||
  { echo "bob's invitation failed: $answer" >&2; exit 1; }

# The pictures show the window in its upright form, a little wider than its
# smallest size so that the lists' buttons keep their captions.
upright_window() {
  mkdir -p "$1/.config/quillmere"
  printf '[qml]\nlandscapeMode=false\nwindowGeometry=@Rect(300 24 420 720)\n' >"$1/.config/quillmere/Quillmere.conf"
}
upright_window "$work/home"
upright_window "$alice"

# ---- A new user: the splash, the introduction, then the first login page of
# a registration server that offers the provider page.
run_program gui "$work/home" "$work/runtime" --registration-server="$reg_url" --enable-provider-panel=true
gui_pid=$!
keep splash splash
keep intro intro
take_window
# A click anywhere ends the introduction.
step kx_prov_panel click intro "$(cut -f 2 "$records/intro.texts" | head -n 1)"
keep kx_prov_panel login-provider
stop_gui "$work/home" "$work/runtime"

not_shows() { ! shows "$1" "$2"; }

# Waits until the record's texts hold the text (a page is recorded again when
# its state changes after it came on top).
await_text() {
  wait_for "\"$2\" on the screen $1" shows "$1" "$2"
}

# Shows a screen again until its record holds a text that arrives meanwhile:
# Escape back to the screen below, then the action that opened it (the
# arguments after the first five). After <rounds> rounds the run ends with
# the complaint.
#   show_again_until <rounds> <record> <text> <record below> <complaint> <action...>
show_again_until() {
  local rounds=$1 record=$2 text=$3 below=$4 complaint=$5 round
  shift 5
  for round in $(seq "$rounds"); do
    shows "$record" "$text" && return 0
    [ "$round" -lt "$rounds" ] || { echo "$complaint" >&2; exit 1; }
    step "$below" press Escape
    nap 1
    step "$record" "$@"
  done
}

# ---- A packaged installation (its installation type next to the program)
# asks a new user to accept the licence first.
packaged=$work/packaged
mkdir -p "$packaged"
ln "$program" "$packaged/" 2>/dev/null || cp "$program" "$packaged/"
for entry in "$(dirname "$program")"/*; do
  [ -e "$packaged/$(basename "$entry")" ] || ln -s "$entry" "$packaged/"
done
echo DEB >"$packaged/INSTALLTYPE"
licensee=$work/licensee
upright_window "$licensee"
run_with=$packaged/$(basename "$program") run_program gui "$licensee" "$work/licensee-runtime" \
  --registration-server="$reg_url" --show-introduction=false
gui_pid=$!
keep kx_eula_panel login-eula
stop_gui "$licensee" "$work/licensee-runtime"

# ---- Another new user on the login page of the registration server the
# command line names: the temporary password, the registration, then her
# activation, which the server holds back.
newcomer=$work/newcomer
upright_window "$newcomer"
run_program gui "$newcomer" "$work/newcomer-runtime" --registration-server="$reg_url" --show-introduction=false
gui_pid=$!
take_window
# The form is ready once the server's first answer came (no "Retry").
await kx_login_panel
wait_for "the login form without Retry" not_shows kx_login_panel Retry
keep kx_login_panel login
step kx_set_pwd_panel click kx_login_panel "Forgot Password?"
await_text kx_set_pwd_panel "Request temporary password"
keep kx_set_pwd_panel forgot-password
step kx_login_panel press Escape
step kx_reg_panel click kx_login_panel "Register Now"
keep kx_reg_panel registration
for field in "Username:carol" "Email address:carol@example.org" "Password:carol's secret 1" \
  "Repeat Password:carol's secret 1"; do
  click kx_reg_panel "${field%%:*}"
  type_text "${field#*:}"
done
step kx_reg_terms_page click kx_reg_panel "I accept the terms and conditions"
step kx_reg_panel click kx_reg_terms_page "Accept"
bash "$root/scripts/try.sh" tell reg "status isActivated 1" >/dev/null
step kx_act_panel click kx_reg_panel "Register"
await_text kx_act_panel "Check Activation"
keep kx_act_panel activation
stop_gui "$newcomer" "$work/newcomer-runtime"
bash "$root/scripts/try.sh" tell reg "reply isActivated $(printf '%s' '<intresult>0</intresult>' | base64 -w 0)" >/dev/null

# ---- A user whose small window is in landscape mode: the registration
# page keeps its buttons inside the window.
lander=$work/lander
mkdir -p "$lander/.config/quillmere"
printf '[qml]\nlandscapeMode=true\nwindowGeometry=@Rect(100 24 760 560)\n' >"$lander/.config/quillmere/Quillmere.conf"
run_program gui "$lander" "$work/lander-runtime" --registration-server="$reg_url" --show-introduction=false
gui_pid=$!
take_window
await kx_login_panel
wait_for "the login form without Retry" not_shows kx_login_panel Retry
step kx_reg_panel click kx_login_panel "Register Now"
keep kx_reg_panel registration-landscape
stop_gui "$lander" "$work/lander-runtime"

# ---- The web login, which draws its own form where the 2D renderer draws
# no web page.
webcomer=$work/webcomer
upright_window "$webcomer"
run_program gui "$webcomer" "$work/webcomer-runtime" --registration-server="$reg_url" --show-introduction=false \
  --enable-web-login=default --device=softwarecontext
gui_pid=$!
await kx_web_login_panel
await_text kx_web_login_panel "Standard login"
keep kx_web_login_panel login-web-form
stop_gui "$webcomer" "$work/webcomer-runtime"

# ---- The web registration: the registration server's first answer names its
# web pages, and "Register Now" shows its registration page in the web view
# (recorded once the page has loaded).
reg_base=${reg_url%/reg/}
web_list="[TryReg]
reg-server-url=$reg_url
ping-url=$reg_base/ping/ping.htm
redirector-url=$reg_base/web/"
bash "$root/scripts/try.sh" tell reg "reply prelogin $(printf '<intresult>0</intresult><regserverlist>%s</regserverlist>' "$web_list" | base64 -w 0)" >/dev/null
webreg=$work/webreg
upright_window "$webreg"
run_program gui "$webreg" "$work/webreg-runtime" --registration-server="$reg_url" --show-introduction=false \
  --enable-web-registration=default
gui_pid=$!
take_window
await kx_login_panel
step kx_web_reg_panel-loaded click kx_login_panel "Register Now"
keep kx_web_reg_panel-loaded web-registration
stop_gui "$webreg" "$work/webreg-runtime"
bash "$root/scripts/try.sh" tell reg "noreply prelogin" >/dev/null

# An application of her own for text files, so that "Open with" offers one
# (before her first window: a window may read the applications once).
mkdir -p "$alice/.local/share/applications"
printf '[Desktop Entry]\nType=Application\nName=Text Viewer\nExec=true %%f\nMimeType=text/plain;\n' \
  >"$alice/.local/share/applications/text-viewer.desktop"

# The tutorial after the first login.
run_program gui "$alice" "$alice_runtime" "${alice_arguments[@]}"
gui_pid=$!
keep tutorial tutorial
stop_gui "$alice" "$alice_runtime"

# The main window, then each Space list through the menu.
run_program gui "$alice" "$alice_runtime" "${alice_arguments[@]}" --show-tutorial=false
gui_pid=$!
keep spaces first-screen main-window
take_window
step mainMenu click spaces "☰"
keep mainMenu main-menu
step inactivespaces click mainMenu "Inactive Spaces"
keep inactivespaces spaces-inactive
step mainMenu click inactivespaces "☰"
step trash click mainMenu "Trash"
keep trash spaces-trash
step mainMenu click trash "☰"
# Back to the active list: by now it shows the Spaces.
step spaces click mainMenu "Active Spaces"
keep spaces spaces-active
# The folder is shown again (as a grid and back) until it lists the text.
folder_lists() {
  local tries=0
  until cut -f 2 "$records/folderScreen.texts" | grep -qxF "$1"; do
    tries=$((tries + 1))
    [ "$tries" -le 60 ] || { echo "no \"$1\" in the folder" >&2; exit 1; }
    nap 1
    step folderScreen-grid click folderScreen "Grid"
    step folderScreen click folderScreen-grid "List"
  done
}

# The activities of all Spaces, while the host server holds back the upload
# of a new file of hers: its transfer stands above the days. The screen is
# shown again until its record holds the transfer.
bash "$root/scripts/try.sh" tell host "fault PUT /data/ hold" >/dev/null
head -c 600000 /dev/urandom >"$alice/Spaces/Shared with bob/yearly-report.dat"
one_held() { [ "$(bash "$root/scripts/try.sh" tell host held)" = "held 1" ]; }
wait_for "the held upload" one_held
from=spaces
for tries in $(seq 30); do
  step mainMenu click "$from" "☰"
  step activities click mainMenu "Activities"
  shows activities "Transfers" && break
  [ "$tries" -lt 30 ] || { echo "the held upload never showed on the Activities screen" >&2; exit 1; }
  from=activities
  nap 1
done
keep activities activities

# ---- The tray while her upload waits on the server: a panel comes while her
# program runs (as a session's panel may come after it), the icon docks in it
# and its menu, opened by the right button, tells the upload. The menu is
# no window of the program's records: the picture is of the whole display.
if command -v trayer >/dev/null && command -v xwd >/dev/null && command -v xwininfo >/dev/null; then
  DISPLAY=$display trayer --expand false --align right --widthtype pixel --width 120 >/dev/null 2>&1 &
  trayer_pid=$!
  # The docked icon: a window of the program's inside the panel.
  tray_icon() {
    local panel
    for panel in $(DISPLAY=$display xdotool search --class trayer 2>/dev/null); do
      DISPLAY=$display xwininfo -tree -id "$panel" 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Quillmere".*/\1/p'
    done | head -n 1
  }
  icon_docked() { [ -n "$(tray_icon)" ]; }
  # The upload runs or waits on the server: the tray says which.
  tray_syncing() { find "$alice" -path '*/logs/*.log' -exec grep -qsE 'tray state:.*(Syncing|Waiting to sync)' {} + ; }
  program_windows() { DISPLAY=$display xdotool search --onlyvisible --classname '^Quillmere$' 2>/dev/null | wc -l; }
  wait_for "the tray icon in the panel" icon_docked
  wait_for "the tray saying Syncing" tray_syncing
  icon=$(tray_icon)
  icon_x=$(DISPLAY=$display xwininfo -id "$icon" | sed -n 's/.*Absolute upper-left X: *//p')
  icon_y=$(DISPLAY=$display xwininfo -id "$icon" | sed -n 's/.*Absolute upper-left Y: *//p')
  windows_before=$(program_windows)
  menu_open() { [ "$(program_windows)" -gt "$windows_before" ]; }
  DISPLAY=$display xdotool mousemove $((icon_x + 8)) $((icon_y + 8)) click 3
  wait_for "the tray menu" menu_open
  # The menu has drawn once it is mapped and the server has flushed it.
  nap 0.5
  DISPLAY=$display xwd -root -silent | python3 "$root/scripts/xwd-to-png.py" "$out/tray-menu.png"
  DISPLAY=$display xdotool key Escape
fi
# The held file in her folder, beside the synced ones.
step mainMenu click activities "☰"
step spaces click mainMenu "Active Spaces"
step folderScreen click spaces "Shared with bob"
folder_lists yearly-report.dat
keep folderScreen folder-upload
back_to_list
bash "$root/scripts/try.sh" tell host release >/dev/null
bash "$root/scripts/try.sh" tell host clearfaults >/dev/null

# A Space's information (a right click on its row) with its pages, each left
# by Escape; then the create screen.
step spaceInformationScreen click spaces "Shared with bob" 3
keep spaceInformationScreen space-information
for page in name location size server advanced; do
  case $page in
    name) entry="Space Name" ;;
    location) entry="Space Location" ;;
    size) entry="Size and Files" ;;
    server) entry="Server" ;;
    advanced) entry="Advanced" ;;
  esac
  step spaceInformationScreen-$page click spaceInformationScreen "$entry"
  keep spaceInformationScreen-$page space-$page
  step spaceInformationScreen press Escape
done

back_to_list
# ---- Her files: the Space's folder as a list and as a grid, a file's
# information and a new empty folder.
step folderScreen click spaces "Shared with bob"
folder_lists welcome.txt
keep folderScreen folder
step folderScreen-grid click folderScreen "Grid"
keep folderScreen-grid folder-grid
step folderScreen click folderScreen-grid "List"
# The list has the keyboard: down to the file, then its information.
press Down
step fileInformationScreen press ctrl+i
keep fileInformationScreen file-information
step folderScreen press Escape
step createFolderPage click folderScreen "New Folder"
type_text "Empty"
step folderScreen press Return
folder_lists Empty
step subFolderScreen click folderScreen "Empty"
keep subFolderScreen folder-empty

back_to_list folderScreen
# ---- A file's choices: selected in the folder, "Done" offers them. Its move
# page; its copy into the folder it is in, whose name is taken; its "Open
# with" chooser.
choose_for_welcome() {
  local tries
  forget choicePanel
  for tries in 1 2 3 4 5; do
    # The folder's own "Select" (the Space list below has one too) turns
    # into "Done" in its place.
    step folderScreen-select click_in folderScreen folderContextMenu/selectButton "Select"
    click folderScreen-select welcome.txt
    # The row's selection is not recorded: a moment for the click to land.
    nap 1
    [ -s "$out/folder-selected.png" ] || grab folder-selected
    click_in folderScreen-select folderContextMenu/selectButton "Done"
    for _ in $(seq 150); do
      [ -s "$records/choicePanel.png" ] && return 0
      nap 0.1
    done
    # Nothing was selected, and "Done" ended the selection: again.
    echo "the file's choices did not come (try $tries)" >&2
  done
  echo "the file's choices never came" >&2
  exit 1
}
step folderScreen click spaces "Shared with bob"
folder_lists welcome.txt
choose_for_welcome
step moveDocumentPage-folder click choicePanel "Move to Folder"
keep moveDocumentPage-folder move-copy
step folderScreen press Escape
choose_for_welcome
step copyDocumentPage click choicePanel "Copy to Space or Folder"
step copyDocumentPage-folder click copyDocumentPage "Shared with bob"
step choicePanel click copyDocumentPage-folder "Done"
keep choicePanel import-conflict
step folderScreen click choicePanel "Cancel"
choose_for_welcome
step choicePanel click choicePanel "Open with..."
keep choicePanel open-with
step folderScreen click choicePanel "Cancel"

back_to_list
# ---- A search of the Space list: her Space and its files in one list. The
# files come a moment after the typing, after the first record: the Space's
# activities shown and hidden again record the list anew until they are in.
click spaces "Search"
step activeSpacesScreen-search type_text "o"
tries=0
until shows activeSpacesScreen-search welcome.txt; do
  tries=$((tries + 1))
  [ "$tries" -le 30 ] || { echo "no search results" >&2; exit 1; }
  nap 1
  step activeSpacesScreen-activities click spaces "Space Activities"
  step activeSpacesScreen-search click activeSpacesScreen-activities "Space Activities"
done
keep activeSpacesScreen-search spaces-search

back_to_list
# The settings from the menu's gear; each page by its entry and back by Escape.
step mainMenu click spaces "☰"
step settingsScreen click mainMenu "⚙"
keep settingsScreen settings
settings_page() {
  local record=$1 entry=$2 picture=$3
  step "$record" click settingsScreen "$entry"
  keep "$record" "$picture"
  step settingsScreen press Escape
}
settings_page backupPage "Backup" settings-backup
settings_page advancedPage "Advanced Settings" settings-advanced
settings_page proxyPage "Proxy" settings-proxy
settings_page supportPage "Support" settings-support
# Application protection asks for her account password before it opens.
step protectionCheckPassword click settingsScreen "Application Protection"
type_text "try it out"
step protectionPage press Return
keep protectionPage protection

back_to_list settingsScreen
# Her profile, from her name in the menu.
step mainMenu click spaces "☰"
step profileScreen click mainMenu alice
await_text profileScreen "Reset Password"
keep profileScreen profile

# With a PIN (given on the command line as the program stores it: the salted
# SHA-512 of the digits) her window starts locked, and the PIN opens it.
stop_gui "$alice" "$alice_runtime"
pin_digest=sha512:$(printf '%s' 'Rw7#kPq2!mZd&Lt9e4711' | sha512sum | cut -d ' ' -f 1)
run_program gui "$alice" "$alice_runtime" "${alice_arguments[@]}" --show-tutorial=false --screen-lock-pin="$pin_digest"
gui_pid=$!
take_window
keep pinInputScreen pin-lock
# The PIN opens it; typed again when the lock page had not taken the keys yet.
unlocked() { [ -s "$records/spaces.png" ] || [ -s "$records/activeSpacesScreen.png" ]; }
forget spaces activeSpacesScreen
for _ in $(seq 10); do
  type_text 4711
  for _ in $(seq 150); do
    unlocked && break 2
    nap 0.2
  done
done
wait_for "her window unlocked" unlocked

# Shows the screen through the menu until its record shows the text (a list
# fills while its screen comes in).
show_with() {
  local record=$1 entry=$2 text=$3 from=${4:-spaces}
  for _ in $(seq 20); do
    step mainMenu click "$from" "☰"
    step "$record" click mainMenu "$entry"
    shows "$record" "$text" && return 0
    from=$record
    nap 1
  done
  echo "no \"$text\" on the screen $record" >&2
  exit 1
}

fresh_window
# ---- The members of her Space (from its information), bob's information
# and the invite screen.
step spaceInformationScreen click spaces "Shared with bob" 3
for _ in $(seq 20); do
  step spaceMembersPage click spaceInformationScreen "Members"
  shows spaceMembersPage bob && break
  step spaceInformationScreen press Escape
  nap 1
done
keep spaceMembersPage space-members
step memberInformationPage click spaceMembersPage bob 3
keep memberInformationPage member-information
step spaceMembersPage press Escape
step spaceInviteScreen click spaceMembersPage "Invite"
keep spaceInviteScreen space-invite

fresh_window
# ---- bob's invitation and its information (a right click on its row).
show_with invitationlist Invitations "$bob_space"
keep invitationlist invitations
step invitationInformationScreen click invitationlist "$bob_space" 3
keep invitationInformationScreen invitation-information

# ---- The address book, bob's page and the Spaces he shares with her.
# (Her invitations, left by Escape, are recorded under their list's name.)
step invitationListScreen press Escape
show_with addressbook "Address Book" bob invitationlist
keep addressbook address-book
step contactInformationPage click addressbook bob
step userSpaceListScreen click contactInformationPage "Spaces"
keep userSpaceListScreen contact-spaces

fresh_window
# ---- Her host servers in the settings and the first one's information;
# then the create screen with the server a new Space goes to.
step mainMenu click spaces "☰"
step settingsScreen click mainMenu "⚙"
step serverPage click settingsScreen "Server"
keep serverPage settings-server
# A click on her server (the default already) gives the list the keyboard;
# Ctrl+I opens the server's information.
click serverPage "alice's Quillmere Server"
step serverInformationPage press ctrl+i
keep serverInformationPage server-information

back_to_list serverPage settingsScreen
step mainMenu click spaces "☰"
step createSpaceScreen click mainMenu "Create Space"
keep createSpaceScreen space-create

back_to_list
# ---- A file's versions, the publish page of its current version and its
# comments: a line added to welcome.txt makes its second version. The pages
# are shown again until their records hold what arrived meanwhile.
space_folder="$alice/Spaces/Shared with bob"
printf 'A line added on her desktop.\n' >>"$space_folder/welcome.txt"
step folderScreen click spaces "Shared with bob"
folder_lists welcome.txt
# A click makes the file's row current and gives the list the keyboard.
click folderScreen welcome.txt
step fileInformationScreen press ctrl+i
show_again_until 120 fileInformationScreen "Versions  2" folderScreen "welcome.txt never had a second version" \
  press ctrl+i
step fileVersionPage click fileInformationScreen "Versions  2"
show_again_until 30 fileVersionPage "All Versions" fileInformationScreen "the versions of welcome.txt never came" \
  click fileInformationScreen "Versions  2"
keep fileVersionPage file-versions
# The page's own Publish button, not the information screen's below it. A
# click that found the page changed since its record (a row that came or
# moved the buttons) brings no publish page: the versions are shown again.
for tries in $(seq 5); do
  forget fileVersionPublishPage
  click_in fileVersionPage versionActions/versionPublishButton "Publish"
  for _ in $(seq 150); do
    [ -s "$records/fileVersionPublishPage.png" ] && break 2
    nap 0.1
  done
  [ "$tries" -lt 5 ] || await fileVersionPublishPage
  top=$(ls -t "$records" | head -n 1)
  echo "the publish page did not come (try $tries); the top record: $top" >&2
  # A click that met another of the page's buttons asked a question first:
  # Escape answers it with Cancel, so nothing is changed.
  if [ "$top" = choicePanel.png ] || [ "$top" = choicePanel.texts ]; then
    press Escape
    nap 1
  fi
  step fileInformationScreen press Escape
  step fileVersionPage click fileInformationScreen "Versions  2"
done
keep fileVersionPublishPage file-publish
step fileVersionPage press Escape
step fileInformationScreen press Escape
step folderScreen press Escape
comment="Looks good, thank you!"
step commentsScreen press ctrl+k
click commentsScreen "Comment"
type_text "$comment"
press ctrl+Return
show_again_until 30 commentsScreen "$comment" folderScreen "her comment never showed" press ctrl+k
keep commentsScreen comments

# ---- A version conflict: she and bob change welcome.txt at the same moment,
# each on the version both have. Its information is shown again until it
# names the conflict; then its row in the folder.
printf 'Her line of the same moment.\n' >>"$space_folder/welcome.txt"
printf 'His line of the same moment.\n' >>"$QM_TRY_DIR/bob/Spaces/Shared with bob/welcome.txt"
step folderScreen press Escape
click folderScreen welcome.txt
step fileInformationScreen press ctrl+i
show_again_until 150 fileInformationScreen "⚠ Version conflict" folderScreen \
  "welcome.txt never showed its conflict" press ctrl+i
keep fileInformationScreen file-conflict
step folderScreen press Escape
keep folderScreen folder-conflict
# ---- A new file of bob's on its way to her: the host server holds back the
# second half of each file it sends (bob's program may fetch one first), so
# her row of the new file shows it on its way, beside the conflict of
# welcome.txt and her synced files. Once the row is listed and her program
# has started on it, the list is shown again (as a grid and back) with the
# pointer off the rows.
bash "$root/scripts/try.sh" tell host "fault GET /data/ hold 20" >/dev/null
# The tray's word of a file to fetch, counted: a new one tells her download.
tray_fetching() { find "$alice" -path '*/logs/*.log' -exec cat {} + | grep -c 'tray state:.*Download: 1 file(s) remaining' || true; }
fetching_before=$(tray_fetching)
head -c 600000 /dev/urandom >"$QM_TRY_DIR/bob/Spaces/Shared with bob/drawings.dat"
folder_lists drawings.dat
download_started() {
  [ "$(tray_fetching)" -gt "$fetching_before" ] && [ "$(bash "$root/scripts/try.sh" tell host held | cut -d' ' -f2)" -ge 1 ]
}
wait_for "her download of the new file" download_started
DISPLAY=$display xdotool mousemove --window "$window" 5 700
nap 3
step folderScreen-grid click folderScreen "Grid"
step folderScreen click folderScreen-grid "List"
keep folderScreen folder-download
bash "$root/scripts/try.sh" tell host release >/dev/null
bash "$root/scripts/try.sh" tell host clearfaults >/dev/null

back_to_list
# ---- Bob's change is news to her: her Space's badge is lit and the tab
# counts it. The list is shown again (through the inactive list, so that it
# comes as a screen of its own) until the tab says so.
news_shown() { cut -f 2 "$records/spaces.texts" 2>/dev/null | grep -q '^Activities ([1-9][0-9]*)$'; }
news_tries=0
until news_shown; do
  news_tries=$((news_tries + 1))
  [ "$news_tries" -le 60 ] || { echo "her Space never showed news" >&2; exit 1; }
  nap 1
  step mainMenu click spaces "☰"
  step inactivespaces click mainMenu "Inactive Spaces"
  step mainMenu click inactivespaces "☰"
  step spaces click mainMenu "Active Spaces"
done
keep spaces spaces-news
# ---- The activities of her Space below its row.
step activeSpacesScreen-activities click spaces "Space Activities"
keep activeSpacesScreen-activities space-activities
step activeSpacesScreen click activeSpacesScreen-activities "Space Activities"

# ---- Her Space folder replaced by an empty one: the Space stops, and the
# window puts up its question with the two answers by itself; dismissed, the
# Space's error asks it again. The folder put back (the one the Space knows)
# ends the stop without an answer.
shared="$alice/Spaces/Shared with bob"
forget choicePanel
mv "$shared" "$work/shared-aside"
mkdir "$shared"
keep choicePanel root-question
press Escape
step spaceInformationScreen click spaces "Shared with bob" 3
show_again_until 60 spaceInformationScreen \
  "Space folder replaced or emptied: keep the server's files or delete them?" activeSpacesScreen \
  "her Space never stopped for its replaced folder" click spaces "Shared with bob" 3
step choicePanel click spaceInformationScreen "Show Error"
press Escape
rmdir "$shared"
mv "$work/shared-aside" "$shared"
step activeSpacesScreen press Escape

# ---- Her Space waiting for room (where the run may mount, as CI's root): a
# small disk under a folder of hers fills while bob's big files come in;
# the files that do not fit wait, and her Space says how many. Room is made
# again at once; the disk goes when the run ends.
if [ "$(id -u)" = 0 ]; then
  bob_folder="$QM_TRY_DIR/bob/Spaces/Shared with bob"
  mkdir "$bob_folder/room"
  room_synced() { [ -d "$shared/room" ]; }
  wait_for "bob's new folder in hers" room_synced
  mount -t tmpfs -o size=1m tmpfs "$shared/room"
  room_mount="$shared/room"
  for i in 1 2 3; do head -c 600000 /dev/urandom >"$bob_folder/room/big-$i.bin"; done
  room_waits() {
    grep -q $'\tNot enough room on the disk of the Space folder: ' "$records/spaceInformationScreen.texts" 2>/dev/null
  }
  step spaceInformationScreen click spaces "Shared with bob" 3
  for round in $(seq 90); do
    room_waits && break
    [ "$round" -lt 90 ] || { echo "her Space never said that files wait for room" >&2; exit 1; }
    step activeSpacesScreen press Escape
    nap 1
    step spaceInformationScreen click spaces "Shared with bob" 3
  done
  keep spaceInformationScreen space-waiting-for-room
  mount -o remount,size=16m "$room_mount"
  room_filled() {
    local i
    for i in 1 2 3; do [ "$(stat -c %s "$shared/room/big-$i.bin" 2>/dev/null)" = 600000 ] || return 1; done
  }
  wait_for "bob's big files in her folder once there is room" room_filled
  step activeSpacesScreen press Escape
fi

# ---- The error list with an error of her Space: the host server answers
# each upload that it is out of disk space, so a new file of hers stays
# behind. Her Space's information offers the error once the refusal came
# (shown again until it does); the error list shows it.
bash "$root/scripts/try.sh" tell host "fault PUT /data/ hoststatus 16 200 -1" >/dev/null
head -c 200000 /dev/urandom >"$alice/Spaces/Shared with bob/quarterly-figures.dat"
step spaceInformationScreen click spaces "Shared with bob" 3
show_again_until 60 spaceInformationScreen "Disk space limit reached" activeSpacesScreen \
  "her Space never showed the server's refusal" click spaces "Shared with bob" 3
step errorList click spaceInformationScreen "Show Error"
keep errorList error-list
bash "$root/scripts/try.sh" tell host clearfaults >/dev/null

stop_gui "$alice" "$alice_runtime"

# ---- In German: her language page offers the catalogues; she picks Deutsch
# and is told that it applies at the next start. Her next window shows her
# Space list, the menu and her settings in German; each of those pictures has
# its record's texts beside it (<name>.texts), so that a test finds any English
# text left on them.
keep_with_texts() {
  local record=$1 name=$2
  await "$record"
  cp "$records/$record.png" "$out/$name.png"
  cp "$records/$record.texts" "$out/$name.texts"
}
run_program gui "$alice" "$alice_runtime" "${alice_arguments[@]}" --show-tutorial=false
gui_pid=$!
await spaces
take_window
step mainMenu click spaces "☰"
step settingsScreen click mainMenu "⚙"
step languagePage click settingsScreen "Language"
keep languagePage settings-language
click languagePage "Deutsch"
forget alert
press Escape
wait_for "the restart notice" window_shown "Restart required"
keep alert restart-required
DISPLAY=$display xdotool windowfocus --sync "$(DISPLAY=$display xdotool search --onlyvisible --name '^Restart required$' | head -n 1)" key Return
take_window
stop_gui "$alice" "$alice_runtime"
# A window of hers in the language she chose: the Space list once it lists
# her Space, the menu, the settings and three of their pages, each picture
# named with the suffix; the arguments are the texts to click in that
# language.
#   language_pass <suffix> <inactive list> <active list> <language> <backup> <advanced>
language_pass() {
  local suffix=$1 inactive=$2 active=$3 page record entry picture
  run_program gui "$alice" "$alice_runtime" "${alice_arguments[@]}" --show-tutorial=false
  gui_pid=$!
  await spaces
  take_window
  for _ in $(seq 30); do
    shows spaces "Shared with bob" && break
    nap 1
    step mainMenu click spaces "☰"
    step inactivespaces click mainMenu "$inactive"
    step mainMenu click inactivespaces "☰"
    step spaces click mainMenu "$active"
  done
  keep_with_texts spaces "spaces-$suffix"
  step mainMenu click spaces "☰"
  keep_with_texts mainMenu "menu-$suffix"
  step settingsScreen click mainMenu "⚙"
  keep_with_texts settingsScreen "settings-$suffix"
  for page in "languagePage:$4:settings-language-$suffix" "backupPage:$5:settings-backup-$suffix" \
    "advancedPage:$6:settings-advanced-$suffix"; do
    IFS=: read -r record entry picture <<<"$page"
    step "$record" click settingsScreen "$entry"
    keep_with_texts "$record" "$picture"
    step settingsScreen press Escape
  done
  stop_gui "$alice" "$alice_runtime"
}
language_pass de "Inaktive Spaces" "Aktive Spaces" Sprache Sicherung "Erweiterte Einstellungen"
# QM_SCREENSHOTS_MORE_LANGUAGES="fi fr" pictures the other offered languages
# too (chosen in her settings file), for a look at their texts' lengths.
for language in ${QM_SCREENSHOTS_MORE_LANGUAGES:-}; do
  case $language in
    fi) sed -i 's/^language=.*/language=fi_FI/' "$alice/.config/quillmere/Quillmere.conf"
        language_pass fi "Passiiviset työtilat" "Aktiiviset työtilat" Kieli Varmuuskopiointi Lisäasetukset ;;
    fr) sed -i 's/^language=.*/language=fr_FR/' "$alice/.config/quillmere/Quillmere.conf"
        language_pass fr "Spaces inactifs" "Spaces actifs" Langue Sauvegarde "Paramètres avancés" ;;
    *) echo "no pass for the language $language" >&2; exit 2 ;;
  esac
done
# English again for the runs below: her choice on the language page goes.
sed -i 's/^language=.*/language=en_US/' "$alice/.config/quillmere/Quillmere.conf"

# ---- The update check: a small update document server on 127.0.0.1 offers
# a newer version. The registration server's first answer to dora, a new
# user, names it in her server list, and its polls say an update is there;
# her settings then show the update message under the version.
updates=$work/updates
mkdir -p "$updates"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<quillmere><number>99.0.0.9999</number><update>yes</update><url>https://downloads.example.org/quillmere/</url></quillmere>\n' \
  >"$updates/update.xml"
python3 -u -m http.server --bind 127.0.0.1 --directory "$updates" 0 >"$work/updates.out" 2>&1 &
update_server_pid=$!
wait_for "the update document server" grep -q "port [0-9]" "$work/updates.out"
update_port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/updates.out" | head -n 1)
reg_base=${reg_url%/reg/}
update_list="[TryReg]
reg-server-url=$reg_url
ping-url=$reg_base/ping/ping.htm
redirector-url=$reg_base/web/
update-program-url=http://127.0.0.1:$update_port/update.xml"
bash "$root/scripts/try.sh" tell reg "reply prelogin $(printf '<intresult>0</intresult><regserverlist>%s</regserverlist>' "$update_list" | base64 -w 0)" >/dev/null
# Her polls also say that her registration changed (<prim>): her program
# then fetches it again, with the settings below.
bash "$root/scripts/try.sh" tell reg "pollelements $(printf '<versionupdate>1</versionupdate><prim>7</prim>' | base64 -w 0)" >/dev/null
bash "$root/scripts/try.sh" tell reg "account dora" >/dev/null
bash "$root/scripts/try.sh" tell reg "password dora dora's secret" >/dev/null
dora=$work/dora
upright_window "$dora"
# The registration server's settings for her turn its web help on.
bash "$root/scripts/try.sh" tell reg "reply getinfo $(printf '%s' '<intresult>0</intresult><privmod>7</privmod><clientsettings>enable-web-help=true</clientsettings>' | base64 -w 0)" >/dev/null
QM_TEST_POLL_MS=2000 run_program gui "$dora" "$work/dora-runtime" --registration-server="$reg_url" \
  --show-introduction=false --show-tutorial=false
gui_pid=$!
take_window
await kx_login_panel
wait_for "the login form without Retry" not_shows kx_login_panel Retry
click kx_login_panel "Username"
type_text dora
click kx_login_panel "Password"
type_text "dora's secret"
step spaces press Return
# The message comes once her program polled and fetched the document: the
# settings are shown again until they show it. The newer version is offered
# in a window of its own too; its Escape is "Cancel".
update_shown() { cut -f 2 "$records/settingsScreen.texts" 2>/dev/null | grep -qF "Update available"; }
dismiss_update_offer() {
  local offer
  offer=$(DISPLAY=$display xdotool search --onlyvisible --name '^Update available$' | head -n 1)
  [ -n "$offer" ] || return 0
  DISPLAY=$display xdotool windowfocus --sync "$offer" key Escape || true
  take_window
}
for _ in $(seq 30); do
  step mainMenu click spaces "☰"
  step settingsScreen click mainMenu "⚙"
  nap 2
  dismiss_update_offer
  update_shown && break
  # The Space list, on top again, is recorded under its page's name.
  step activeSpacesScreen press Escape
done
update_shown || { echo "her settings never showed the update" >&2; exit 1; }
keep settingsScreen update
# Her help: the registration service's help page, once it has loaded.
step activeSpacesScreen press Escape
step mainMenu click spaces "☰"
step helpScreen-loaded click mainMenu "Help"
keep helpScreen-loaded help
stop_gui "$dora" "$work/dora-runtime"
bash "$root/scripts/try.sh" tell reg "noreply getinfo" >/dev/null
kill "$update_server_pid" 2>/dev/null || true
wait "$update_server_pid" 2>/dev/null || true
update_server_pid=

# While her headless program holds the data folder, the window's start fails.
run_program headless "$alice" "$alice_runtime" "${alice_arguments[@]}"
headless_pid=$!
wait_for "alice's headless program" test -S "$alice_runtime/quillmere-alice-shell-extension"
run_program gui "$alice" "$alice_runtime" "${alice_arguments[@]}" --show-tutorial=false
gui_pid=$!
keep alert start-failure
# The alert's answer ends the program.
wait_for "the alert" window_shown Error
DISPLAY=$display xdotool windowfocus --sync "$(DISPLAY=$display xdotool search --onlyvisible --name '^Error$' | head -n 1)" key Return
wait "$gui_pid" || true
gui_pid=
kill -TERM "$headless_pid"
wait "$headless_pid" || true
headless_pid=

# Last, as it holds for every later start: the registration server answers her
# next poll that her account is deactivated; the cover hides the window.
bash "$root/scripts/try.sh" tell reg "primarycode getMessage -30119 1000" >/dev/null
run_program gui "$alice" "$alice_runtime" "${alice_arguments[@]}" --show-tutorial=false
gui_pid=$!
covered() {
  local texts=
  [ -f "$records/disableGUI.texts" ] && { read -rd '' texts <"$records/disableGUI.texts" || true; }
  [[ $texts == *deactivated* ]]
}
wait_for "the cover" covered
keep disableGUI disabled-gui
stop_gui "$alice" "$alice_runtime"

{
  find "$work/home" "$licensee" "$newcomer" "$webcomer" "$webreg" "$dora" "$alice" -path '*/logs/*.log' -exec cat {} +
  # What was written before a log started.
  cat "$work/output.txt"
} >"$out/program.log"
echo "screens in $out:" $(cd "$out" && ls *.png)
