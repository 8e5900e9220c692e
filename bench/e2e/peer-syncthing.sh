#!/usr/bin/env bash
# From a drop on one device to the same files on the other, beside Syncthing:
# two devices of ours (A and B) on a Space of the log-page test server, and two
# Syncthing instances (Debian's) sharing one folder, the same files, the same
# cores, in one run. Both sides are checked byte for byte against the source
# files once their clocks have stopped.
#
#   bash bench/e2e/peer-syncthing.sh [large|small|both]   (default both)
#
# large: 1,000 files of 1 MB; small: 10,000 files of 4 KB (both: large first).
#
# Ours: the files are copied into A's Space folder (not counted); then A's way
# out as the program schedules it ("upload scheduled": scan, archiver, message
# builder and transfer-out on the task threads until the outgoing queues are
# empty), then B's way in as the program schedules it ("sync scheduled": log
# read, synchronizer, offline copies and downloads until every file is in B's
# folder and B is quiet). B's program reads the log on its poll timer; at the
# shortest poll interval (20 s) a change waits 0-20 s, 10 s on average, before
# B sees it: that wait is printed apart, and our ratio is taken without it.
#
# Syncthing: two instances with their own homes on 127.0.0.1, global and
# local discovery, relays, NAT traversal, usage reports and upgrades off, each
# knowing the other's address; the folder shared both ways with Syncthing's
# default watcher (its delay: QM_BENCH_ST_WATCH_DELAY seconds, 10 by default,
# Syncthing's own default), low priority off (the cores are shared with our
# devices). The files are copied into A's folder (not counted); the clock
# runs until B's folder status says every file is there and nothing is
# needed.
#
# Each case prints both systems' seconds, CPU seconds (user + sys of the
# processes of each side; for ours A and B, and the test server apart) and
# peak RSS, the load, and ends with a summary line (ratio: Syncthing's time
# over ours, above 1 we are faster).
#
# QM_BENCH_LARGE_FILES, QM_BENCH_SMALL_FILES change the counts,
# QM_BENCH_FOLDER_FILES the files of one sub-folder (100; the count puts all
# into one folder); QM_BENCH_SERVER_CPUS (e.g. "12,13") runs the test server
# on cores of its own; QM_BENCH_SYNCTHING=0 runs ours alone;
# QM_BENCH_KEEP_LOGS=<folder> keeps the programs' logs there;
# QM_BENCH_PERF_B=<file> records a CPU profile of B's way in (perf record -g,
# into <file>-<case>);
# QM_BENCH_DEVICE_PROGRAM runs another build of the device (comparisons of
# two builds of ours, e.g. alternating with QM_BENCH_SYNCTHING=0).
# Uses the Release build of scripts/bench.sh (QM_BENCH_BUILD overrides it).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/env.sh"
build=${QM_BENCH_BUILD:-$root/build-bench}
which=${1:-both}
large_files=${QM_BENCH_LARGE_FILES:-1000}
small_files=${QM_BENCH_SMALL_FILES:-10000}
watch_delay=${QM_BENCH_ST_WATCH_DELAY:-10}
with_syncthing=${QM_BENCH_SYNCTHING:-1}
poll_interval=20

if [ "$with_syncthing" != 0 ] && ! command -v syncthing >/dev/null; then
  # The benchmark's own set-up: Debian's syncthing.
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y syncthing >/dev/null; fi
  command -v syncthing >/dev/null || { echo "syncthing is not installed (scripts/setup-deps.sh installs it)" >&2; exit 1; }
fi
if [ ! -f "$build/build.ninja" ]; then
  bash "$root/scripts/setup-deps.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQM_SANITIZE=OFF -DQM_TSAN=OFF -DQM_WERROR=OFF -DQM_FUZZ=OFF -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=ON
fi
cmake --build "$build" -j "${QM_JOBS:-2}" --target qm_log_page_server qm_bench_device >/dev/null
device_program=${QM_BENCH_DEVICE_PROGRAM:-$build/bench/qm_bench_device}
server_program=$(find "$build/tests" -name qm_log_page_server -type f -perm -u+x | head -1)
[ -n "$server_program" ] || { echo "qm_log_page_server was not built" >&2; exit 1; }

work=$(mktemp -d /tmp/qm-peer-syncthing.XXXXXX)
server_pid=
st_pids=()
cleanup() {
  exec 3>&- 2>/dev/null || true
  if [ -n "$server_pid" ]; then wait "$server_pid" 2>/dev/null || true; fi
  for pid in "${st_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  if [ -n "${QM_BENCH_KEEP_LOGS:-}" ]; then mkdir -p "$QM_BENCH_KEEP_LOGS" && cp "$work"/*.err "$work"/*.log "$QM_BENCH_KEEP_LOGS"/ 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s.%N; }
clock_ticks=$(getconf CLK_TCK)
# CPU seconds (user + sys) a running process has used so far.
cpu_of() { awk -v hz="$clock_ticks" '{ printf "%.3f\n", ($14 + $15) / hz }' "/proc/$1/stat"; }
# Peak resident memory of a running process, in MB.
peak_of() { awk '/^VmHWM:/ { printf "%.1f\n", $2 / 1024 }' "/proc/$1/status"; }
# A process and its descendants (Syncthing runs under a monitor process).
tree_of() {
  local pid=$1 child
  echo "$pid"
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do tree_of "$child"; done
}
tree_cpu_of() {
  local total=0 pid
  for pid in $(tree_of "$1"); do total=$(sum "$total" "$(cpu_of "$pid" 2>/dev/null || echo 0)"); done
  echo "$total"
}
tree_peak_of() {
  local pid
  for pid in $(tree_of "$1"); do peak_of "$pid" 2>/dev/null || true; done | sort -n | tail -1
}
sum() { python3 -c "import sys; print(f'{sum(float(v) for v in sys.argv[1:]):.3f}')" "$@"; }
diff_of() { python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.3f}')" "$1" "$2"; }

# The log-page test server, until our end closes its input.
space_password=00112233445566778899aabbccddeeff
mkfifo "$work/server.in"
server_command=("$server_program" "$space_password")
server_where="server beside the devices"
if [ -n "${QM_BENCH_SERVER_CPUS:-}" ]; then
  server_command=(taskset -c "$QM_BENCH_SERVER_CPUS" "${server_command[@]}")
  server_where="server on cores $QM_BENCH_SERVER_CPUS"
fi
"${server_command[@]}" <"$work/server.in" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
exec 3>"$work/server.in"
for _ in $(seq 600); do
  grep -q '^root ' "$work/server.out" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.err" >&2; exit 1; }
  sleep 0.1
done
server_port=$(sed -n 's/^port //p' "$work/server.out")
[ -n "$server_port" ] || { echo "the log-page server did not start" >&2; exit 1; }

# A set of files: count, size in bytes, folder; QM_BENCH_FOLDER_FILES files a
# sub-folder.
make_files() {
  python3 - "$1" "$2" "$3" "${QM_BENCH_FOLDER_FILES:-100}" <<'EOF'
import os, sys
count, size, folder = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
per_folder = max(1, int(sys.argv[4]))
for i in range(count):
    sub = os.path.join(folder, "d%03d" % (i // per_folder))
    os.makedirs(sub, exist_ok=True)
    with open(os.path.join(sub, "f%05d.bin" % i), "wb") as f:
        f.write(os.urandom(size))
EOF
}

# Whether every file below the first folder is in the second with the same
# bytes, and nothing else is (not timed).
same_files() {
  local source=$1 copy=$2 path bad=0 want got
  while IFS= read -r -d '' path; do
    cmp -s "$source/$path" "$copy/$path" || { echo "differs: $path" >&2; bad=1; }
  done < <(cd "$source" && find . -type f -print0)
  want=$(cd "$source" && find . -type f | wc -l)
  got=$(cd "$copy" && find . -type f -not -path './.stfolder*' -not -path './.st*' | wc -l)
  [ "$want" -eq "$got" ] || { echo "$got files where $want were expected in $copy" >&2; bad=1; }
  return "$bad"
}

# Starts a device: letter, data folder, key, case name. Its commands go
# through a FIFO on descriptor DEVICE_IN, its answers come from DEVICE_OUT.
start_device() {
  local letter=$1 data=$2 key=$3 name=$4
  local url="kx2://7:$space_password@127.0.0.1:$server_port/spaces/$name"
  local fifo_in="$work/$name-$letter.in" fifo_out="$work/$name-$letter.out"
  mkfifo "$fifo_in" "$fifo_out"
  "$device_program" --data "$data" --url "$url" --key "$key" --device "$letter" \
    <"$fifo_in" >"$fifo_out" 2>"$work/$name-$letter.err" &
  DEVICE_PID=$!
  exec {DEVICE_IN}>"$fifo_in"
  exec {DEVICE_OUT}<"$fifo_out"
  local line
  read -r line <&"$DEVICE_OUT"
  [ "$line" = ready ] || { echo "device $letter did not start: $line" >&2; cat "$work/$name-$letter.err" >&2; exit 1; }
}

# Ours: name, source files. Sets OURS_* (seconds, CPU, peak MB, answers).
run_ours() {
  local name=$1 files=$2
  local key a_data="$work/$name-A" b_data="$work/$name-B" answer
  key=$(od -An -tx1 -N32 /dev/urandom | tr -d ' \n')
  local server_cpu_start
  server_cpu_start=$(cpu_of "$server_pid")

  start_device A "$a_data" "$key" "$name"
  local a_in=$DEVICE_IN a_out=$DEVICE_OUT a_pid=$DEVICE_PID
  start_device B "$b_data" "$key" "$name"
  local b_in=$DEVICE_IN b_out=$DEVICE_OUT b_pid=$DEVICE_PID
  # The drop (not counted), then what it left to the disk.
  cp -r "$files/." "$a_data/Space/"
  sync
  local a_cpu0 b_cpu0 t0 t1 t2 a_cpu1 b_cpu1
  a_cpu0=$(cpu_of "$a_pid")
  b_cpu0=$(cpu_of "$b_pid")
  server_cpu_start=$(cpu_of "$server_pid")
  t0=$(now)
  echo "upload scheduled" >&"$a_in"
  read -r answer <&"$a_out"
  t1=$(now)
  case $answer in ok*) ;; *) echo "A's upload failed: $answer" >&2; exit 1 ;; esac
  OURS_UP_ANSWER=$answer
  local perf_pid=
  if [ -n "${QM_BENCH_PERF_B:-}" ]; then
    perf record -g -o "$QM_BENCH_PERF_B-$name" -p "$b_pid" 2>/dev/null &
    perf_pid=$!
  fi
  echo "sync scheduled" >&"$b_in"
  read -r answer <&"$b_out"
  t2=$(now)
  if [ -n "$perf_pid" ]; then kill -INT "$perf_pid"; wait "$perf_pid" 2>/dev/null || true; fi
  case $answer in ok*) ;; *) echo "B's way in failed: $answer" >&2; exit 1 ;; esac
  OURS_DOWN_ANSWER=$answer
  a_cpu1=$(cpu_of "$a_pid")
  b_cpu1=$(cpu_of "$b_pid")
  OURS_SERVER_CPU=$(diff_of "$server_cpu_start" "$(cpu_of "$server_pid")")
  OURS_A_PEAK=$(peak_of "$a_pid")
  OURS_B_PEAK=$(peak_of "$b_pid")
  echo quit >&"$a_in"
  echo quit >&"$b_in"
  wait "$a_pid" 2>/dev/null || true
  wait "$b_pid" 2>/dev/null || true
  exec {a_in}>&- {a_out}<&- {b_in}>&- {b_out}<&-
  OURS_UP=$(diff_of "$t0" "$t1")
  OURS_DOWN=$(diff_of "$t1" "$t2")
  OURS=$(diff_of "$t0" "$t2")
  OURS_A_CPU=$(diff_of "$a_cpu0" "$a_cpu1")
  OURS_B_CPU=$(diff_of "$b_cpu0" "$b_cpu1")
  OURS_CPU=$(sum "$OURS_A_CPU" "$OURS_B_CPU")
  same_files "$files" "$b_data/Space" || { echo "B's files differ from the source files" >&2; exit 1; }
  rm -rf "$a_data" "$b_data"
}

# Syncthing's REST API of an instance: port, key, path.
st_get() { curl -fsS -H "X-API-Key: $2" "http://127.0.0.1:$1$3"; }

# Writes the configuration of one instance: home, own GUI port, own listen
# port, the other's device ID and listen port, the folder path.
st_configure() {
  python3 - "$@" <<'EOF'
import sys
import xml.etree.ElementTree as ET
home, gui, listen, other_id, other_port, folder, api_key, delay = sys.argv[1:9]
path = f"{home}/config.xml"
tree = ET.parse(path)
cfg = tree.getroot()
gui_el = cfg.find("gui")
gui_el.find("address").text = f"127.0.0.1:{gui}"
gui_el.find("apikey").text = api_key
opts = cfg.find("options")
def opt(name, value):
    el = opts.find(name)
    if el is None:
        el = ET.SubElement(opts, name)
    el.text = value
for el in opts.findall("listenAddress"):
    opts.remove(el)
ET.SubElement(opts, "listenAddress").text = f"tcp://127.0.0.1:{listen}"
opt("globalAnnounceEnabled", "false")
opt("localAnnounceEnabled", "false")
opt("relaysEnabled", "false")
opt("natEnabled", "false")
opt("urAccepted", "-1")
opt("startBrowser", "false")
opt("autoUpgradeIntervalH", "0")
opt("crashReportingEnabled", "false")
opt("setLowPriority", "false")
own = cfg.find("device")
own_id = own.get("id")
other = ET.SubElement(cfg, "device", id=other_id, name="peer", compression="metadata", introducer="false")
ET.SubElement(other, "address").text = f"tcp://127.0.0.1:{other_port}"
ET.SubElement(other, "paused").text = "false"
ET.SubElement(other, "autoAcceptFolders").text = "false"
f = ET.Element("folder", id="bench", label="bench", path=folder, type="sendreceive",
               rescanIntervalS="3600", fsWatcherEnabled="true", fsWatcherDelayS=delay,
               ignorePerms="false", autoNormalize="true")
ET.SubElement(f, "filesystemType").text = "basic"
ET.SubElement(f, "device", id=own_id)
ET.SubElement(f, "device", id=other_id)
ET.SubElement(f, "minDiskFree", unit="%").text = "1"
cfg.insert(0, f)
tree.write(path)
EOF
}

# A free TCP port on 127.0.0.1.
free_port() { python3 -c "import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); print(s.getsockname()[1])"; }

# Syncthing: name, source files. Sets ST_* (seconds, CPU, peak MB).
run_syncthing() {
  local name=$1 files=$2 count=$3
  local ha="$work/$name-st-a" hb="$work/$name-st-b" fa="$work/$name-st-folder-a" fb="$work/$name-st-folder-b"
  mkdir -p "$fa" "$fb"
  syncthing generate --home="$ha" --no-default-folder >/dev/null 2>&1
  syncthing generate --home="$hb" --no-default-folder >/dev/null 2>&1
  local id_a id_b gui_a gui_b port_a port_b key=qmbenchkey
  id_a=$(syncthing serve --home="$ha" --device-id)
  id_b=$(syncthing serve --home="$hb" --device-id)
  gui_a=$(free_port); gui_b=$(free_port); port_a=$(free_port); port_b=$(free_port)
  st_configure "$ha" "$gui_a" "$port_a" "$id_b" "$port_b" "$fa" "$key" "$watch_delay"
  st_configure "$hb" "$gui_b" "$port_b" "$id_a" "$port_a" "$fb" "$key" "$watch_delay"
  STNODEFAULTFOLDER=1 STNOUPGRADE=1 syncthing serve --home="$ha" --no-browser --no-restart --no-upgrade \
    --skip-port-probing >"$work/$name-st-a.log" 2>&1 &
  local pa=$!
  STNODEFAULTFOLDER=1 STNOUPGRADE=1 syncthing serve --home="$hb" --no-browser --no-restart --no-upgrade \
    --skip-port-probing >"$work/$name-st-b.log" 2>&1 &
  local pb=$!
  st_pids+=("$pa" "$pb")
  # Both up, connected to each other, the empty folder idle on both.
  local ready=0
  for _ in $(seq 600); do
    if st_get "$gui_a" "$key" /rest/system/connections 2>/dev/null | grep -q '"connected": *true' \
      && st_get "$gui_b" "$key" /rest/db/status?folder=bench 2>/dev/null | grep -q '"state": *"idle"' \
      && st_get "$gui_a" "$key" /rest/db/status?folder=bench 2>/dev/null | grep -q '"state": *"idle"'; then
      ready=1; break
    fi
    sleep 0.1
  done
  [ "$ready" = 1 ] || { echo "Syncthing did not come up"; tail -20 "$work/$name-st-a.log" "$work/$name-st-b.log"; exit 1; } >&2
  cp -r "$files/." "$fa/"
  sync
  local a_cpu0 b_cpu0 t0 t1
  a_cpu0=$(tree_cpu_of "$pa"); b_cpu0=$(tree_cpu_of "$pb")
  t0=$(now)
  # B is done when its folder holds every file and needs nothing more.
  while :; do
    local status
    status=$(st_get "$gui_b" "$key" /rest/db/status?folder=bench 2>/dev/null || true)
    if python3 - "$count" "$status" <<'EOF'
import json, sys
try:
    s = json.loads(sys.argv[2])
except ValueError:
    sys.exit(1)
ok = s.get("localFiles") == int(sys.argv[1]) and s.get("needTotalItems") == 0 and s.get("state") == "idle" \
     and s.get("globalFiles") == int(sys.argv[1])
sys.exit(0 if ok else 1)
EOF
    then break; fi
    kill -0 "$pb" 2>/dev/null || { echo "Syncthing B ended" >&2; exit 1; }
    sleep 0.1
  done
  t1=$(now)
  ST_A_CPU=$(diff_of "$a_cpu0" "$(tree_cpu_of "$pa")")
  ST_B_CPU=$(diff_of "$b_cpu0" "$(tree_cpu_of "$pb")")
  ST_CPU=$(sum "$ST_A_CPU" "$ST_B_CPU")
  ST_A_PEAK=$(tree_peak_of "$pa"); ST_B_PEAK=$(tree_peak_of "$pb")
  ST=$(diff_of "$t0" "$t1")
  kill "$pa" "$pb" 2>/dev/null || true
  wait "$pa" 2>/dev/null || true
  wait "$pb" 2>/dev/null || true
  st_pids=()
  same_files "$files" "$fb" || { echo "Syncthing B's files differ from the source files" >&2; exit 1; }
  rm -rf "$ha" "$hb" "$fa" "$fb"
}

compare() {
  local name=$1 count=$2 size=$3
  local files="$work/$name-files"
  make_files "$count" "$size" "$files"
  sync
  local load_before
  load_before=$(cut -d' ' -f1-3 /proc/loadavg)
  run_ours "$name" "$files"
  if [ "$with_syncthing" != 0 ]; then
    sync
    run_syncthing "$name" "$files" "$count"
  else
    ST=0 ST_CPU=0 ST_A_CPU=0 ST_B_CPU=0 ST_A_PEAK=0 ST_B_PEAK=0
  fi
  python3 - "$name" "$count" "$((count * size))" "$OURS" "$OURS_UP" "$OURS_DOWN" "$OURS_CPU" "$OURS_A_CPU" \
    "$OURS_B_CPU" "$OURS_SERVER_CPU" "$OURS_A_PEAK" "$OURS_B_PEAK" "$ST" "$ST_CPU" "$ST_A_CPU" "$ST_B_CPU" \
    "$ST_A_PEAK" "$ST_B_PEAK" "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg)" "$poll_interval" "$watch_delay" \
    "$with_syncthing" "$OURS_UP_ANSWER" "$OURS_DOWN_ANSWER" "$server_where" <<'EOF'
import sys
a = sys.argv[1:]
name, count, total = a[0], int(a[1]), int(a[2])
ours, up, down, cpu, a_cpu, b_cpu, srv_cpu, a_peak, b_peak = (float(v) for v in a[3:12])
st, st_cpu, st_a_cpu, st_b_cpu, st_a_peak, st_b_peak = (float(v) for v in a[12:18])
load_before, load_after, poll, delay, with_st = a[18], a[19], int(a[20]), a[21], a[22] != "0"
up_answer, down_answer, where = a[23], a[24], a[25]
mb = total / 1e6
print(f"{name}: {count} files, {mb:.0f} MB, drop on A to every file on B")
print(f"  ours       {ours:8.2f} s without the poll wait (A's way out {up:.2f} s, B's way in {down:.2f} s)"
      f"  cpu {cpu:7.2f} s (A {a_cpu:.2f}, B {b_cpu:.2f}; test server {srv_cpu:.2f})"
      f"  peak RSS A {a_peak:.0f} MB, B {b_peak:.0f} MB")
print(f"             poll wait of B apart: 0-{poll} s ({poll / 2:.0f} s on average, poll interval {poll} s):"
      f" {ours + poll / 2:.2f} s on average, {ours + poll:.2f} s at worst")
print(f"             A: {' '.join(up_answer.split()[2:])}")
print(f"             B: {' '.join(down_answer.split()[1:])}")
if with_st:
    print(f"  syncthing  {st:8.2f} s (watcher delay {delay} s included)"
          f"  cpu {st_cpu:7.2f} s (A {st_a_cpu:.2f}, B {st_b_cpu:.2f})"
          f"  peak RSS A {st_a_peak:.0f} MB, B {st_b_peak:.0f} MB")
    print(f"  ratio  {st / ours:.2f}x Syncthing")
    cpu_ratio = st_cpu / cpu if cpu > 0 else float("inf")
    print(f"summary {name}: ratio {st / ours:.2f}x Syncthing by the clock without our poll wait"
          f" ({st / (ours + poll / 2):.2f}x with its average), {cpu_ratio:.2f}x by CPU time"
          f" (ours {ours:.2f} s / {cpu:.2f} s cpu, Syncthing {st:.2f} s / {st_cpu:.2f} s cpu);"
          f" load {load_before} -> {load_after}; {where}")
else:
    print(f"summary {name}: ours only, {ours:.2f} s, cpu {cpu:.2f} s; load {load_before} -> {load_after}; {where}")
EOF
  rm -rf "$files"
}

echo "$(syncthing --version 2>/dev/null | cut -d' ' -f1-2 || echo 'syncthing skipped'), watcher delay ${watch_delay} s; our poll interval ${poll_interval} s"
echo "load: $(uptime)"
large() { compare large "$large_files" 1000000; }
small() { compare small "$small_files" 4096; }
case $which in
  large) large ;;
  small) small ;;
  both) large; small ;;
  *) echo "usage: $0 [large|small|both]" >&2; exit 2 ;;
esac
echo "load: $(uptime)"
echo "targets: large and small at most 1.0x Syncthing's time (ratio >= 1.00x, without our poll wait)"
