#!/usr/bin/env bash
# Try Quillmere on one machine: two users, two programs, one shared Space.
#
#   bash scripts/try.sh up       brings the run build up to date with the two
#                                test servers, starts the project's registration
#                                and log-page test servers on 127.0.0.1, makes the
#                                accounts alice and bob, starts one program for
#                                each with its own folders, logs both in, makes a
#                                Space on alice's side with a few sample files and
#                                lets bob join it
#   bash scripts/try.sh up --webdav
#                                the same with the Space on Apache WebDAV (a
#                                server of its own on 127.0.0.1) instead of the
#                                log-page test server
#   up --build DIR               runs the programs of another configured build
#                                folder (e.g. build-test), brought up to date there
#   up --no-build                builds nothing: the programs must be there
#   bash scripts/try.sh status   what runs, where, and the state of the Spaces
#   bash scripts/try.sh down     stops what "up" started (by the process IDs it wrote)
#   bash scripts/try.sh tell reg|host <command>
#                                one control command to the registration or the
#                                log-page test server (e.g. reg "primarycode getMessage
#                                -30119": the account is deactivated at the next poll;
#                                host "fault PUT /data/ hold": the next upload stands
#                                still until host "release"); prints its answer
#
# The programs are the run build's, build-run/ (Release), the folder the
# README's "bash scripts/run.sh" builds: up adds the two test servers there and
# compiles nothing else once run.sh has built the program. Everything lives
# below $QM_TRY_DIR (default: try/ in the repository). $QM_TRY_BUILD and
# QM_TRY_NO_BUILD=1 are the environment's forms of --build and --no-build.
# $QM_TRY_WAIT bounds each wait in seconds (default 600); the local API sockets
# lie in $QM_TRY_RUNTIME (default /tmp/qm-try-<uid>).
set -eu
shopt -s extglob
source "$(dirname "$0")/env.sh"

try_dir=${QM_TRY_DIR:-$QM_ROOT/try}
run_build=$QM_ROOT/build-run
build=${QM_TRY_BUILD:-$run_build}
no_build=${QM_TRY_NO_BUILD:-0}
wait_limit=${QM_TRY_WAIT:-600}
password="try it out"
space="Shared with bob"
pids_file=$try_dir/pids
info_file=$try_dir/info

webdav=0
dav_user=try
dav_password="dav secret"

set_build() {
  build=$1
  program=$build/src/app/Quillmere
  reg_server=$build/tests/servers/qm_reg_test_server
  host_server=$build/tests/servers/qm_log_page_server
}
set_build "$build"

say() { printf '%s\n' "$*"; }
fail() {
  printf 'try.sh: %s\n' "$*" >&2
  if [ -e "$pids_file" ]; then
    printf 'try.sh: the programs'"'"' output is in %s/*/output.txt; "bash scripts/try.sh down" stops what runs.\n' \
      "$try_dir" >&2
  fi
  exit 1
}

# ---- waiting, bounded

# The waits below ask again twice a second for many minutes: each question is
# a shell builtin where it can be, not a process of its own (a process start
# costs more than most questions).
#
# A pipe nothing is ever written to: "read -t" on it pauses without starting
# "sleep".
exec {pause_fd}<> <(:)
pause() { read -r -t "$1" -u "$pause_fd" _ || true; }

# Runs the command until it succeeds, at most $wait_limit seconds; the message
# says what was awaited.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + wait_limit))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      printf 'try.sh: gave up waiting for %s after %s s\n' "$what" "$wait_limit" >&2
      return 1
    fi
    pause 0.5
  done
}

# ---- building

# The program and the two test servers, up to date. In the run build the
# test servers are switched on beside the program (the same options as
# run.sh's otherwise); another build folder keeps its own configuration.
build_programs() {
  if [ "$no_build" = 1 ]; then
    [ -x "$program" ] && [ -x "$reg_server" ] && [ -x "$host_server" ] ||
      fail "$build holds no program or test servers (nothing is built with --no-build)"
    return 0
  fi
  bash "$QM_ROOT/scripts/setup-deps.sh"
  if [ "$build" = "$run_build" ]; then
    say "Building the program and the two test servers in $build (the run build, Release) ..."
    cmake -S "$QM_ROOT" -B "$build" -G Ninja "${QM_RUN_OPTIONS[@]}" -DQM_BUILD_TEST_SERVERS=ON >/dev/null
  else
    [ -f "$build/CMakeCache.txt" ] || fail "$build is no configured build folder"
    say "Building the program and the two test servers in $build ..."
  fi
  cmake --build "$build" -j "$QM_JOBS" --target Quillmere qm_reg_test_server qm_log_page_server
}

# ---- processes this script started

remember() { printf '%s %s\n' "$1" "$2" >>"$pids_file"; }

alive() { kill -0 "$1" 2>/dev/null; }

# A test server that reads control commands from a named pipe, which a
# sleeping holder keeps open while the server runs. Its output goes to
# <name>.out; its first line holds its port.
start_server() {
  local name=$1
  shift
  mkfifo "$try_dir/$name.in"
  # No descriptor of the script's own: a reader of up's output (a pipe) sees
  # its end when up ends, not when down stops the holder.
  setsid sleep 2147483647 >"$try_dir/$name.in" 2>/dev/null </dev/null &
  remember "$name-input" $!
  setsid "$@" <"$try_dir/$name.in" >"$try_dir/$name.out" 2>"$try_dir/$name.err" &
  remember "$name" $!
  wait_for "the $name server to listen" grep -q '^port ' "$try_dir/$name.out"
}

server_port() { sed -n 's/^port //p' "$try_dir/$1.out" | head -n 1; }

# Sets "lines" to the whole lines of a file, each without its newline (a last
# line still being written is left out).
read_lines() {
  mapfile lines <"$1"
  local last=$((${#lines[@]} - 1))
  if [ "$last" -ge 0 ] && [[ ${lines[last]} != *$'\n' ]]; then
    unset "lines[last]"
  fi
  lines=("${lines[@]%$'\n'}")
}

has_more_lines() {
  local lines
  read_lines "$1"
  [ "${#lines[@]}" -gt "$2" ]
}

# One control command; prints the server's answer line.
ask_server() {
  local name=$1 command=$2
  local lines before
  read_lines "$try_dir/$name.out"
  before=${#lines[@]}
  printf '%s\n' "$command" >"$try_dir/$name.in"
  wait_for "the $name server to answer \"${command%% *}\"" has_more_lines "$try_dir/$name.out" "$before"
  read_lines "$try_dir/$name.out"
  printf '%s\n' "${lines[before]}"
}

server_command() {
  local answer
  answer=$(ask_server "$1" "$2")
  [ "$answer" = ok ] || fail "the $1 server refused \"${2%% *}\": $answer"
}

# Apache httpd with mod_dav on 127.0.0.1, serving $try_dir/apache/www under
# "/dav/" behind Basic authentication. Prints nothing; the port is in
# $try_dir/apache/port.
start_apache() {
  command -v apache2 >/dev/null && command -v htpasswd >/dev/null ||
    fail "Apache httpd with htpasswd is not installed (bash scripts/setup-deps.sh installs it)"
  local base=$try_dir/apache modules=/usr/lib/apache2/modules port
  rm -rf "$base"
  mkdir -p "$base/www" "$base/locks"
  chmod 755 "$try_dir" "$base"
  port=$(free_port)
  htpasswd -b -c -B "$base/htpasswd" "$dav_user" "$dav_password" 2>/dev/null
  chmod 644 "$base/htpasswd"
  {
    printf 'ServerRoot "%s"\nListen 127.0.0.1:%s\nServerName 127.0.0.1\n' "$base" "$port"
    printf 'PidFile "%s/httpd.pid"\nErrorLog "%s/error.log"\nLogLevel warn\n' "$base" "$base"
    for module in mpm_event authz_core authn_core authn_file auth_basic authz_user alias dav dav_fs; do
      printf 'LoadModule %s_module %s/mod_%s.so\n' "$module" "$modules" "$module"
    done
    if [ "$(id -u)" = 0 ]; then
      printf 'User www-data\nGroup www-data\n'
    fi
    printf 'DavLockDB "%s/locks/DavLock"\nDocumentRoot "%s/www"\nAlias /dav/ "%s/www/"\n' "$base" "$base" "$base"
    printf '<Directory "%s/www">\n  Dav On\n  AuthType Basic\n  AuthName "dav"\n' "$base"
    printf '  AuthUserFile "%s/htpasswd"\n  Require valid-user\n</Directory>\n' "$base"
  } >"$base/httpd.conf"
  if [ "$(id -u)" = 0 ]; then
    chown -R www-data:www-data "$base/www" "$base/locks"
  fi
  setsid apache2 -X -d "$base" -f "$base/httpd.conf" >"$try_dir/apache.out" 2>&1 </dev/null &
  remember apache $!
  printf '%s\n' "$port" >"$base/port"
  wait_for "Apache to listen" curl -s -o /dev/null -u "$dav_user:$dav_password" "http://127.0.0.1:$port/dav/"
}

# The user's program stores its Spaces on the Apache server by default.
use_webdav() {
  local user=$1 port answer
  port=$(cat "$try_dir/apache/port")
  answer=$(api -p "$user" addServer "url=dav://127.0.0.1:$port/dav/" name=try-dav type=WebDAV \
    "username=$dav_user" "password=$dav_password")
  [ "$(json 'j.get("result")' <<<"$answer")" = True ] || fail "$user's program did not take the WebDAV server: $answer"
  answer=$(api -p "$user" setSetting key=default-server value=try-dav)
  [ "$(json 'j.get("result")' <<<"$answer")" = True ] || fail "$user's program did not choose the WebDAV server: $answer"
}

# ---- one user's program

home_of() { printf '%s/%s' "$try_dir" "$1"; }
# Short, so that the socket's path fits: /tmp/qm-try-<uid>/<user>
# ($QM_TRY_RUNTIME instead of /tmp/qm-try-<uid>).
runtime_of() { printf '%s/%s' "${QM_TRY_RUNTIME:-/tmp/qm-try-$(id -u)}" "$1"; }
socket_of() { printf '%s/quillmere-%s-shell-extension' "$(runtime_of "$1")" "$1"; }
spaces_of() { printf '%s/Spaces' "$(home_of "$1")"; }

start_program() {
  local user=$1
  shift
  local home runtime
  home=$(home_of "$user")
  runtime=$(runtime_of "$user")
  mkdir -p "$home/Spaces" "$runtime"
  chmod 700 "$home" "$runtime" "$(dirname "$runtime")"
  (
    cd "$home"
    export HOME=$home USER=$user XDG_RUNTIME_DIR=$runtime
    export XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
    # Offscreen: the program runs headless (no window could be seen).
    export QT_QPA_PLATFORM=offscreen
    # The sanitizers of the test build: a finding ends the program.
    export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    umask 022
    exec setsid "$program" --ini-file="$home/quillmere.ini" "$@" >"$home/output.txt" 2>&1 </dev/null
  ) &
  remember "$user" $!
  wait_for "$user's program to serve its local API" test -S "$(socket_of "$user")"
}

# A command of the local API over the user's socket: GET with the
# parameters in the query, or POST (-p) with them as a form.
api() {
  local method=(-G)
  if [ "$1" = -p ]; then
    method=(-X POST)
    shift
  fi
  local user=$1 command=$2
  shift 2
  local arguments=()
  for parameter in "$@"; do
    arguments+=(--data-urlencode "$parameter")
  done
  # A failed request leaves no answer: the caller says what failed.
  curl -sS --max-time 600 --unix-socket "$(socket_of "$user")" "${method[@]}" "${arguments[@]}" \
    "http://localhost/api/$command" || true
}

# A member of the JSON answer on standard input (a Python expression on j).
# Nothing when the input is no such JSON (e.g. an error object).
json() {
  python3 -c '
import json, sys
try:
    j = json.load(sys.stdin)
    v = '"$1"'
except Exception:
    v = None
print("" if v is None else v)'
}

login() {
  local user=$1
  shift
  local answer
  answer=$(api -p "$user" login "username=$user" "password=$password" "$@")
  [ "$(json 'j.get("result")' <<<"$answer")" = True ] ||
    fail "$user was not logged in: $(json 'j.get("error_phrase") or j' <<<"$answer")"
  if [ "$webdav" = 1 ]; then
    use_webdav "$user"
  else
    wait_for "$user's own cloud server" has_server "$user"
  fi
  # The shortest log poll the program allows: changes arrive sooner.
  api -p "$user" setSetting key=poll-interval value=20 >/dev/null
}

# A list of server IDs with one at least (an error is an object).
has_server() { [[ $(api "$1" getServerIds) =~ ^[[:space:]]*\[[[:space:]]*[0-9] ]]; }

# The ID under which getSpaces offers a Space or an invitation of that name.
offered_id() {
  api "$1" getSpaces | python3 -c '
import json, sys
for s in json.load(sys.stdin):
    if s.get("name") == sys.argv[1]:
        print(int(s["id"]) & 0xffffffff)
        break' "$2"
}

has_keys() { [ "$(ask_server reg "keys $1")" != "count 0" ]; }
# Whether getSpaces names a Space or an invitation of that name (offered_id
# then reads its ID).
is_offered() {
  local answer member='"name"[[:space:]]*:[[:space:]]*"'
  answer=$(api "$1" getSpaces)
  [[ $answer =~ $member"$2"\" ]]
}

sample_files() {
  local folder=$1
  mkdir -p "$folder/notes"
  printf 'Welcome to a shared Space.\nWhat you put here reaches bob.\n' >"$folder/welcome.txt"
  printf '# Plans\n- try it\n' >"$folder/notes/plans.md"
  head -c 300000 /dev/urandom >"$folder/notes/random.bin"
}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# ---- the commands

up() {
  [ -e "$pids_file" ] && fail "already up (try.sh status; try.sh down ends it)"
  build_programs
  say "Running the programs of $build"
  # What an earlier run left (only the script's own entries: the folder may
  # be one the user chose).
  rm -rf "$try_dir/alice" "$try_dir/bob" "$try_dir/apache" "$try_dir"/*.out "$try_dir"/*.err "$try_dir"/*.in \
    "$info_file"
  mkdir -p "$try_dir"
  chmod 700 "$try_dir"
  : >"$pids_file"

  local reg_url host_url
  if [ "$webdav" = 1 ]; then
    say "Starting the registration test server and Apache WebDAV on 127.0.0.1 ..."
    start_server reg "$reg_server" TryReg
    start_apache
  else
    say "Starting the registration and log-page test servers on 127.0.0.1 ..."
    start_server reg "$reg_server" TryReg
    start_server host "$host_server"
    host_url="kxp://u:00112233445566778899aabbccddeeff@127.0.0.1:$(server_port host)/"
  fi
  reg_url="http://127.0.0.1:$(server_port reg)/reg/"
  for user in alice bob; do
    server_command reg "account $user"
    server_command reg "password $user $password"
    [ "$webdav" = 1 ] || server_command reg "userhost $user $host_url"
  done

  say "Starting alice's and bob's programs (headless) ..."
  local web_port
  web_port=$(free_port)
  # alice names the registration server on the command line; bob names it
  # with his login.
  start_program alice --registration-server="$reg_url" --http-api-type=tcp --http-api-port="127.0.0.1:$web_port"
  start_program bob
  login alice
  login bob "regServerUrl=$reg_url"

  say "alice makes the Space \"$space\" ..."
  local answer space_a
  answer=$(api -p alice createSpace "spaceName=$space" "spacePath=$(spaces_of alice)")
  space_a=$(json 'j.get("spaceId", "")' <<<"$answer")
  [ -n "$space_a" ] || fail "alice made no Space: $answer"
  sample_files "$(spaces_of alice)/$space"

  say "alice invites bob; bob joins ..."
  wait_for "bob's device keys on the registration server" has_keys bob
  answer=$(curl -sS --max-time 600 --unix-socket "$(socket_of alice)" -H 'Content-Type: application/json' \
    --data-binary "[{\"spaceId\": $space_a, \"name\": \"bob\", \"text\": \"from alice\"}]" \
    http://localhost/api/inviteMember || true)
  [ "$(json 'j[0].get("result")' <<<"$answer")" = True ] || fail "alice's invitation failed: $answer"
  wait_for "alice's invitation to reach bob" is_offered bob "$space"
  answer=$(api -p bob joinSpace "id=$(offered_id bob "$space")" "spacePath=$(spaces_of bob)/$space")
  [ "$(json 'j.get("result")' <<<"$answer")" = True ] || fail "bob did not join: $answer"

  cat >"$info_file" <<EOF
folder_a=$(spaces_of alice)/$space
folder_b=$(spaces_of bob)/$space
space_id_a=$space_a
socket_a=$(socket_of alice)
socket_b=$(socket_of bob)
web=http://127.0.0.1:$web_port/
registration_server=$reg_url
EOF
  say ""
  say "Up. Two programs keep the Space \"$space\" in step:"
  say "  alice's folder: $(spaces_of alice)/$space"
  say "  bob's folder:   $(spaces_of bob)/$space"
  say "  web front end:  http://127.0.0.1:$web_port/  (log in as alice, password \"$password\")"
  say "  local API:      alice $(socket_of alice)"
  say "                  bob   $(socket_of bob)"
  say "                  e.g. curl --unix-socket $(socket_of alice) http://localhost/api/getSpaces"
  say "                  (docs/api.md lists the commands)"
  say "  logs:           $try_dir/<alice|bob>/.local/share/Quillmere3/logs/ (output.txt: what the program printed)"
  say ""
  say "Try next: drop a file into alice's folder and watch it arrive in bob's (a change"
  say "takes up to half a minute: each program reads the Space's log every 20 s)."
  say "Stop everything with: bash scripts/try.sh down"
}

status() {
  if [ ! -e "$pids_file" ]; then
    say "down (nothing started)"
    return 0
  fi
  local name pid
  while read -r name pid; do
    case $name in *-input) continue ;; esac
    if alive "$pid"; then say "$name: running (pid $pid)"; else say "$name: stopped"; fi
    case $name in alice | bob) alive "$pid" && spaces_state "$name" ;; esac
  done <"$pids_file"
  [ -e "$info_file" ] && cat "$info_file"
  return 0
}

# Each Space and invitation the user's program lists, with its state.
spaces_state() {
  api "$1" getSpaces | python3 -c '
import json, sys
try:
    spaces = json.load(sys.stdin)
except Exception:
    spaces = None
if not isinstance(spaces, list):
    reason = spaces.get("error_phrase") if isinstance(spaces, dict) else None
    print("  " + (reason or "(no answer from the local API)"))
    sys.exit(0)
if not spaces:
    print("  no Space")
for s in spaces:
    kind = "invitation" if s.get("icon") == "invited" else "Space"
    print("  %s \"%s\": %s" % (kind, s.get("name", ""), s.get("status_message") or "-"))'
}

down() {
  [ -e "$pids_file" ] || {
    say "down (nothing started)"
    return 0
  }
  local name pid
  # The programs first (they stop in order on SIGTERM), then the servers
  # (told to quit, so that they remove their stores), then the pipes' holders.
  stop_listed '@(alice|bob)' term
  stop_listed '@(reg|host)' quit
  stop_listed apache term
  stop_listed '*-input' term
  rm -f "$pids_file" "$info_file" "$try_dir"/*.in
  rm -rf "$(runtime_of alice)" "$(runtime_of bob)"
  say "down (the folders stay in $try_dir)"
}

# Stops the listed processes whose names match the pattern, by SIGTERM or
# by a "quit" command, and waits for them (SIGKILL after $wait_limit s).
stop_listed() {
  local pattern=$1 how=$2 name pid pids=()
  while read -r name pid; do
    # shellcheck disable=SC2053
    [[ $name == $pattern ]] || continue
    alive "$pid" || continue
    pids+=("$pid")
    if [ "$how" = quit ]; then
      timeout 10 bash -c 'printf "quit\n" >"$1"' _ "$try_dir/$name.in" || kill -TERM "$pid" 2>/dev/null || true
    else
      kill -TERM "$pid" 2>/dev/null || true
    fi
  done <"$pids_file"
  local deadline=$((SECONDS + wait_limit))
  for pid in "${pids[@]}"; do
    while alive "$pid" && [ "$SECONDS" -lt "$deadline" ]; do pause 0.2; done
    alive "$pid" && kill -KILL "$pid" 2>/dev/null || true
  done
  return 0
}

case ${1:-} in
  up)
    shift
    while [ $# -gt 0 ]; do
      case $1 in
        --webdav) webdav=1 ;;
        --no-build) no_build=1 ;;
        --build)
          [ -n "${2:-}" ] || fail "--build needs a build folder"
          [ -d "$2" ] || fail "no build folder $2"
          set_build "$(cd "$2" && pwd)"
          shift
          ;;
        *) fail "unknown option \"$1\" (up knows --webdav, --build DIR and --no-build)" ;;
      esac
      shift
    done
    up
    ;;
  down) down ;;
  status) status ;;
  tell)
    [ -e "$pids_file" ] || fail "not up"
    case ${2:-} in reg | host) ;; *) fail "tell needs the server (reg or host) and a command" ;; esac
    [ -n "${3:-}" ] || fail "tell needs the server (reg or host) and a command"
    [ -e "$try_dir/$2.in" ] || fail "no $2 server runs (the WebDAV form has none)"
    ask_server "$2" "$3"
    ;;
  *)
    # The comment at the top of this file.
    awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
    exit 2
    ;;
esac
