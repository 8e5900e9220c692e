#!/usr/bin/env bash
# Uploads one set of files to a Space on Apache with mod_dav (the tests' own
# configuration, Basic authentication) with the program's own Space tasks
# (scan, archive, message builder, transfer-out until the outgoing queues are
# empty), and the same files with `rclone copy` through an rclone crypt remote
# on the same server, in the same run. Prints both figures and rclone's
# options. Targets: 1,000 files of 1 MB at least 1.0x rclone's MB/s; 10,000
# files of 4 KB at least 5x rclone's files/s; downloads of 1,000 files of 1 MB
# at least 1.5x rclone's MB/s.
#
#   bash bench/webdav-vs-rclone.sh [large|media|small|download|both|all]   (default all)
#
# large: the 1 MB files with no compression rules (the program probes each
#   file and stores what deflate would barely shrink, as these random files);
# media: the same 1 MB files named as already-compressed media (*.jpg, *.mp4;
#   random content, which is what such files are to deflate), with a rules
#   file that stores them (level=0) given to the device through the setting
#   compression-filter-file, as a user with such files would;
# small: the 4 KB files; both: large and small; all: all four;
# download: a second device (B) of the Space fetches what device A uploaded
#   (1 MB files: log read, synchronizer, downloads, files put into B's folder,
#   until B is quiet), against `rclone copy` from the crypt remote into a local
#   folder; the uploads before it (ours and rclone's) are not counted, and what
#   they left to the disk is synced before each side's clock starts.
#   Device B decides that its folder is quiet by the files' size, modification
#   time and inode ("sync stamps"), not by hashing every file after every
#   round, which is the benchmark's work and not the program's; once the clock
#   has stopped, B's files (and rclone's) are compared byte for byte with the
#   source files, and a difference fails the run. Our line gives B's seconds
#   per stage over its rounds (way out, log read, synchronizer, downloads,
#   offline copies that put the files into the folder, quiet check).
#
# Each mode ends with a summary line: the ratio (rclone's time / ours) by the
# clock and by CPU time (user + sys of our device process, of rclone), and the
# load average. Apache's own CPU time is in neither. Figures from a loaded
# machine are not comparable with others; measure again on a quiet one.
#
# Our upload runs as the program schedules it (`upload scheduled`: after the
# scan, the archiver, message builder and transfer-out run on the task
# threads side by side, each on its own timers, e.g. the builder's 2 s quiet
# period); QM_BENCH_UPLOAD=sequential runs the stages one after another as the
# two-device tests do (no timers waited out). Setup (file creation, the copy
# into the Space folder) is not counted; everything until the outgoing queues
# are empty is.
#
# QM_BENCH_DOWNLOAD=scheduled runs device B's way in as the program schedules
# it (`sync scheduled`: the offline copies and the downloader on the task
# threads side by side, then `sync stamps` until quiet); the default
# (sequential) runs its stages one after another (`sync stamps`).
#
# QM_BENCH_LARGE_FILES, QM_BENCH_SMALL_FILES and QM_BENCH_DOWNLOAD_FILES change
# the file counts, QM_BENCH_FOLDER_FILES the files of one sub-folder (100);
# QM_BENCH_RCLONE=0 skips rclone (in the download mode its upload too) and prints only our
# side (quick comparisons of two builds of ours; no ratio);
# QM_BENCH_SERVER_CPUS (e.g. "8,9") runs Apache on those cores while the
# devices and rclone stay on the cores the script was started on, as a server
# on a machine of its own would; by default the server shares the client's
# cores, and its CPU time is taken from both sides. The summary lines say
# which it was.
# QM_BENCH_DEVICE_PREFIX runs the device under a command, e.g.
# "perf record -g -o /tmp/device.perf" to see where its time goes.
#
# Uses the Release build of scripts/bench.sh (QM_BENCH_BUILD overrides it);
# builds the two programs it needs there.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/env.sh"
build=${QM_BENCH_BUILD:-$root/build-bench}
which=${1:-all}
large_files=${QM_BENCH_LARGE_FILES:-1000}
small_files=${QM_BENCH_SMALL_FILES:-10000}
download_files=${QM_BENCH_DOWNLOAD_FILES:-$large_files}
case ${QM_BENCH_DOWNLOAD:-sequential} in
  scheduled) download_command="sync scheduled" ;;
  sequential) download_command="sync stamps" ;;
  *) echo "QM_BENCH_DOWNLOAD is scheduled or sequential" >&2; exit 2 ;;
esac
case ${QM_BENCH_UPLOAD:-scheduled} in
  scheduled) upload_mode=scheduled ;;
  sequential) upload_mode= ;;
  *) echo "QM_BENCH_UPLOAD is scheduled or sequential" >&2; exit 2 ;;
esac

command -v rclone >/dev/null || { echo "rclone is not installed (scripts/setup-deps.sh installs it)" >&2; exit 1; }
if [ ! -f "$build/build.ninja" ]; then
  bash "$root/scripts/setup-deps.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQM_SANITIZE=OFF -DQM_TSAN=OFF -DQM_WERROR=OFF -DQM_FUZZ=OFF -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=ON
fi
cmake --build "$build" -j "${QM_JOBS:-2}" --target qm_bench_dav_server qm_bench_device >/dev/null

work=$(mktemp -d /tmp/qm-webdav-vs-rclone.XXXXXX)
server_pid=
cleanup() {
  exec 3>&- 2>/dev/null || true
  if [ -n "$server_pid" ]; then wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Apache with one Space on it, until our end closes its input.
mkfifo "$work/server.in"
server_cpus=${QM_BENCH_SERVER_CPUS:-}
server_command=("$build/bench/qm_bench_dav_server")
if [ -n "$server_cpus" ]; then
  server_command=(taskset -c "$server_cpus" "${server_command[@]}")
  server_where="server on cores $server_cpus"
else
  server_where="server beside the client"
fi
export QM_BENCH_SERVER_WHERE=$server_where
"${server_command[@]}" <"$work/server.in" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
exec 3>"$work/server.in"
for _ in $(seq 600); do
  grep -q '^root ' "$work/server.out" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.err" >&2; exit 1; }
  sleep 0.1
done
value() { sed -n "s/^$1 //p" "$work/server.out"; }
dav_url=$(value url)
dav_user=$(value user)
dav_password=$(value password)
space_url=$(value space)
[ -n "$space_url" ] || { echo "the Space was not made on Apache" >&2; exit 1; }

# rclone: a WebDAV remote on the same server and a crypt remote inside it.
export RCLONE_CONFIG_QMDAV_TYPE=webdav
export RCLONE_CONFIG_QMDAV_URL=$dav_url
export RCLONE_CONFIG_QMDAV_VENDOR=other
export RCLONE_CONFIG_QMDAV_USER=$dav_user
RCLONE_CONFIG_QMDAV_PASS=$(rclone obscure "$dav_password")
export RCLONE_CONFIG_QMDAV_PASS
export RCLONE_CONFIG_QMCRYPT_TYPE=crypt
RCLONE_CONFIG_QMCRYPT_PASSWORD=$(rclone obscure "bench crypt secret")
export RCLONE_CONFIG_QMCRYPT_PASSWORD
rclone_options=(--transfers 4 --checkers 8 --config /dev/null)

now() { date +%s.%N; }
clock_ticks=$(getconf CLK_TCK)
# CPU seconds (user + sys) a running process has used so far.
cpu_of() { awk -v hz="$clock_ticks" '{ printf "%.3f\n", ($14 + $15) / hz }' "/proc/$1/stat"; }
# Runs rclone with the arguments; prints its clock and CPU seconds.
timed_rclone() {
  python3 - "$@" <<'EOF'
import resource, subprocess, sys, time
start = time.monotonic()
status = subprocess.call(["rclone"] + sys.argv[1:])
wall = time.monotonic() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
if status != 0:
    sys.exit(status)
print(f"{wall:.3f} {usage.ru_utime + usage.ru_stime:.3f}")
EOF
}

# A set of files: count, size in bytes, folder, name endings taken in turn;
# QM_BENCH_FOLDER_FILES (default 100) files a sub-folder.
make_files() {
  python3 - "$1" "$2" "$3" "$4" "${QM_BENCH_FOLDER_FILES:-100}" <<'EOF'
import os, sys
count, size, folder, endings = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4].split(",")
per_folder = max(1, int(sys.argv[5]))
for i in range(count):
    sub = os.path.join(folder, "d%03d" % (i // per_folder))
    os.makedirs(sub, exist_ok=True)
    with open(os.path.join(sub, "f%05d.%s" % (i, endings[i % len(endings)])), "wb") as f:
        f.write(os.urandom(size))
EOF
}

# One comparison: name, file count, file size, name endings, then the
# device's settings (--name=value, as the program's command line takes them).
compare() {
  local name=$1 count=$2 size=$3 endings=$4
  shift 4
  local files="$work/$name-files" data="$work/$name-device"
  make_files "$count" "$size" "$files" "$endings"
  local bytes=$((count * size))

  # Ours: a device with its own data folder and database on the Space.
  local key
  key=$(od -An -tx1 -N32 /dev/urandom | tr -d ' \n')
  start_device "$name" A "$data" "$key" "$@"
  cp -r "$files/." "$data/Space/"
  sync
  local start end answer cpu_start cpu_end
  cpu_start=$(cpu_of "$DEVICE_PID")
  start=$(now)
  echo "upload $upload_mode" >&"${DEVICE[1]}"
  read -r answer <&"${DEVICE[0]}"
  end=$(now)
  cpu_end=$(cpu_of "$DEVICE_PID")
  echo quit >&"${DEVICE[1]}"
  wait "$DEVICE_PID" 2>/dev/null || true
  case $answer in ok*) ;; *) echo "our upload failed: $answer" >&2; exit 1 ;; esac
  local ours ours_cpu
  ours=$(python3 -c "print(f'{$end - $start:.3f}')")
  ours_cpu=$(python3 -c "print(f'{$cpu_end - $cpu_start:.3f}')")

  if [ "${QM_BENCH_RCLONE:-1}" = 0 ]; then
    report_ours "$name" "$count" "$bytes" "$ours" "$ours_cpu" "$answer"
    rm -rf "$files" "$data"
    return
  fi

  # rclone: the same files into a folder of its own on the same server.
  export RCLONE_CONFIG_QMCRYPT_REMOTE="qmdav:rclone-$name"
  local theirs theirs_cpu
  read -r theirs theirs_cpu < <(timed_rclone copy "$files" qmcrypt: "${rclone_options[@]}")

  report "$name" "$count" "$bytes" "$ours" "$theirs" "$ours_cpu" "$theirs_cpu" "$answer"
  rm -rf "$files" "$data"
}

# Our figures alone (QM_BENCH_RCLONE=0): name, file count, bytes, our clock
# and CPU seconds, our device's answer.
report_ours() {
  python3 - "$@" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'EOF'
import os, sys
name, count, mb, ours, cpu, answer, load = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]) / 1e6, float(sys.argv[4]), float(sys.argv[5]), sys.argv[6], sys.argv[7]
print(f"{name}: {count} files, {mb:.0f} MB (rclone skipped)")
print(f"  ours   {ours:8.2f} s  {mb / ours:8.1f} MB/s  {count / ours:8.1f} files/s  cpu {cpu:7.2f} s  ({' '.join(answer.split()[2:])})")
where = os.environ.get("QM_BENCH_SERVER_WHERE", "")
print(f"summary {name}: ours only, {ours:.2f} s, cpu {cpu:.2f} s; load {load}; {where}")
EOF
}

# The figures of one mode and its summary line: name, file count, bytes, our
# and rclone's clock seconds, our and rclone's CPU seconds, our device's answer.
report() {
  python3 - "$@" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'EOF'
import os, sys
name, count, total = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
ours, theirs, ours_cpu, theirs_cpu = (float(v) for v in sys.argv[4:8])
answer, load = sys.argv[8], sys.argv[9]
mb = total / 1e6
print(f"{name}: {count} files, {mb:.0f} MB")
words = answer.split()
how = "on the task threads" if "sent=" in answer or words[1] == "scheduled" else f"{words[1]} rounds"
print(f"  ours   {ours:8.2f} s  {mb / ours:8.1f} MB/s  {count / ours:8.1f} files/s  cpu {ours_cpu:7.2f} s  ({how}; {' '.join(words[2:])})")
print(f"  rclone {theirs:8.2f} s  {mb / theirs:8.1f} MB/s  {count / theirs:8.1f} files/s  cpu {theirs_cpu:7.2f} s")
print(f"  ratio  {theirs / ours:.2f}x rclone")
cpu_ratio = theirs_cpu / ours_cpu if ours_cpu > 0 else float("inf")
where = os.environ.get("QM_BENCH_SERVER_WHERE", "")
print(f"summary {name}: {theirs / ours:.2f}x rclone by the clock, {cpu_ratio:.2f}x by CPU time"
      f" (ours {ours_cpu:.2f} s, rclone {theirs_cpu:.2f} s); load {load}; {where}")
EOF
}

# Starts a device of the Space as coprocess DEVICE: run name, device letter,
# data folder, Space key, then the device's settings.
start_device() {
  local name=$1 letter=$2 data=$3 key=$4
  shift 4
  # exec: the coprocess's ID is the device's own, whose CPU time is counted.
  coproc DEVICE { exec ${QM_BENCH_DEVICE_PREFIX:-} "$build/bench/qm_bench_device" --data "$data" --url "$space_url" --key "$key" --device "$letter" "$@" 2>"$work/$name-device-$letter.err"; }
  local line
  read -r line <&"${DEVICE[0]}"
  [ "$line" = ready ] || { echo "device $letter did not start: $line" >&2; cat "$work/$name-device-$letter.err" >&2; exit 1; }
}

# Whether every file below the first folder is in the second with the same
# bytes (not timed).
same_files() {
  local source=$1 copy=$2 path bad=0
  while IFS= read -r -d '' path; do
    cmp -s "$source/$path" "$copy/$path" || { echo "differs: $path" >&2; bad=1; }
  done < <(cd "$source" && find . -type f -print0)
  return "$bad"
}

# Device B fetching what device A uploaded, against rclone copying the same
# files from its crypt remote into a local folder.
compare_download() {
  local name=download count=$1 size=1000000
  local files="$work/$name-files" data_a="$work/$name-device-a" data_b="$work/$name-device-b"
  make_files "$count" "$size" "$files" bin
  local bytes=$((count * size)) key answer
  key=$(od -An -tx1 -N32 /dev/urandom | tr -d ' \n')

  # Not counted: device A uploads them (one stage after another), rclone too.
  start_device "$name" A "$data_a" "$key"
  cp -r "$files/." "$data_a/Space/"
  sync
  echo upload >&"${DEVICE[1]}"
  read -r answer <&"${DEVICE[0]}"
  echo quit >&"${DEVICE[1]}"
  wait "$DEVICE_PID" 2>/dev/null || true
  case $answer in ok*) ;; *) echo "device A's upload failed: $answer" >&2; exit 1 ;; esac
  local with_rclone=${QM_BENCH_RCLONE:-1}
  if [ "$with_rclone" != 0 ]; then
    export RCLONE_CONFIG_QMCRYPT_REMOTE="qmdav:rclone-$name"
    rclone copy "$files" qmcrypt: "${rclone_options[@]}"
  fi

  # What the uploads left to the disk is written first (not counted): B syncs
  # what it stores, and would otherwise wait behind gigabytes it did not write.
  sync

  # Counted: device B until it is quiet, every file in its folder.
  start_device "$name" B "$data_b" "$key"
  local start end cpu_start cpu_end
  cpu_start=$(cpu_of "$DEVICE_PID")
  start=$(now)
  echo "$download_command" >&"${DEVICE[1]}"
  read -r answer <&"${DEVICE[0]}"
  end=$(now)
  cpu_end=$(cpu_of "$DEVICE_PID")
  echo quit >&"${DEVICE[1]}"
  wait "$DEVICE_PID" 2>/dev/null || true
  case $answer in ok*) ;; *) echo "device B's download failed: $answer" >&2; exit 1 ;; esac
  local got
  got=$(find "$data_b/Space" -type f -name 'f*.bin' | wc -l)
  [ "$got" -eq "$count" ] || { echo "device B has $got of $count files" >&2; exit 1; }
  same_files "$files" "$data_b/Space" || { echo "device B's files differ from the source files" >&2; exit 1; }
  local ours ours_cpu
  ours=$(python3 -c "print(f'{$end - $start:.3f}')")
  ours_cpu=$(python3 -c "print(f'{$cpu_end - $cpu_start:.3f}')")

  if [ "$with_rclone" = 0 ]; then
    report_ours "$name" "$count" "$bytes" "$ours" "$ours_cpu" "$answer"
    rm -rf "$files" "$data_a" "$data_b"
    return
  fi
  sync
  local theirs theirs_cpu
  read -r theirs theirs_cpu < <(timed_rclone copy qmcrypt: "$work/$name-rclone" "${rclone_options[@]}")
  got=$(find "$work/$name-rclone" -type f | wc -l)
  [ "$got" -eq "$count" ] || { echo "rclone fetched $got of $count files" >&2; exit 1; }
  same_files "$files" "$work/$name-rclone" || { echo "rclone's files differ from the source files" >&2; exit 1; }

  report "$name" "$count" "$bytes" "$ours" "$theirs" "$ours_cpu" "$theirs_cpu" "$answer"
  rm -rf "$files" "$data_a" "$data_b" "$work/$name-rclone"
}

echo "rclone $(rclone version | head -1 | cut -d' ' -f2): crypt remote over webdav (vendor other), options: ${rclone_options[*]}"
echo "load: $(uptime)"

large() { compare large "$large_files" 1000000 bin; }
media() {
  # The user's rules file: already-compressed media are stored, not deflated.
  printf '%s\n' '# already compressed: stored' 'level=0:*.jpg' 'level=0:*.mp4' >"$work/compression-rules.txt"
  compare media "$large_files" 1000000 jpg,mp4 "--compression-filter-file=$work/compression-rules.txt"
}
small() { compare small "$small_files" 4096 bin; }
download() { compare_download "$download_files"; }
case $which in
  large) large ;;
  media) media ;;
  small) small ;;
  download) download ;;
  both) large; small ;;
  all) large; media; small; download ;;
  *) echo "usage: $0 [large|media|small|download|both|all]" >&2; exit 2 ;;
esac
echo "load: $(uptime)"
echo "targets: large and media >= 1.0x rclone's MB/s; small >= 5x rclone's files/s; download >= 1.5x rclone's MB/s"
