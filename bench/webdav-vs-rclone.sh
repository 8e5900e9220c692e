#!/usr/bin/env bash
# Uploads one set of files to a Space on Apache with mod_dav (the tests' own
# configuration, Basic authentication) with the program's own Space tasks
# (scan, archive, message builder, transfer-out until the outgoing queues are
# empty), and the same files with `rclone copy` through an rclone crypt remote
# on the same server, in the same run. Prints both figures and rclone's
# options. Targets: 1,000 files of 1 MB at least 1.0x rclone's MB/s; 10,000
# files of 4 KB at least 5x rclone's files/s.
#
#   bash bench/webdav-vs-rclone.sh [large|media|small|both|all]   (default all)
#
# large: the 1 MB files with no compression rules (every entry deflated);
# media: the same 1 MB files named as already-compressed media (*.jpg, *.mp4;
#   random content, which is what such files are to deflate), with a rules
#   file that stores them (level=0) given to the device through the setting
#   compression-filter-file, as a user with such files would;
# small: the 4 KB files; both: large and small; all: all three.
#
# Our upload runs as the program schedules it (`upload scheduled`: after the
# scan, the archiver, message builder and transfer-out run on the task
# threads side by side, each on its own timers, e.g. the builder's 2 s quiet
# period); QM_BENCH_UPLOAD=sequential runs the stages one after another as the
# two-device tests do (no timers waited out). Setup (file creation, the copy
# into the Space folder) is not counted; everything until the outgoing queues
# are empty is.
#
# QM_BENCH_LARGE_FILES and QM_BENCH_SMALL_FILES change the file counts;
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
"$build/bench/qm_bench_dav_server" <"$work/server.in" >"$work/server.out" 2>"$work/server.err" &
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

# A set of files: count, size in bytes, folder, name endings taken in turn;
# 100 files a sub-folder.
make_files() {
  python3 - "$1" "$2" "$3" "$4" <<'EOF'
import os, sys
count, size, folder, endings = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4].split(",")
for i in range(count):
    sub = os.path.join(folder, "d%03d" % (i // 100))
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
  coproc DEVICE { ${QM_BENCH_DEVICE_PREFIX:-} "$build/bench/qm_bench_device" --data "$data" --url "$space_url" --key "$key" --device A "$@" 2>"$work/$name-device.err"; }
  local line
  read -r line <&"${DEVICE[0]}"
  [ "$line" = ready ] || { echo "the device did not start: $line" >&2; cat "$work/$name-device.err" >&2; exit 1; }
  cp -r "$files/." "$data/Space/"
  sync
  local start end answer
  start=$(now)
  echo "upload $upload_mode" >&"${DEVICE[1]}"
  read -r answer <&"${DEVICE[0]}"
  end=$(now)
  echo quit >&"${DEVICE[1]}"
  wait "$DEVICE_PID" 2>/dev/null || true
  case $answer in ok*) ;; *) echo "our upload failed: $answer" >&2; exit 1 ;; esac
  local ours
  ours=$(python3 -c "print(f'{$end - $start:.3f}')")

  # rclone: the same files into a folder of its own on the same server.
  export RCLONE_CONFIG_QMCRYPT_REMOTE="qmdav:rclone-$name"
  start=$(now)
  rclone copy "$files" qmcrypt: "${rclone_options[@]}"
  end=$(now)
  local theirs
  theirs=$(python3 -c "print(f'{$end - $start:.3f}')")

  python3 - "$name" "$count" "$bytes" "$ours" "$theirs" "$answer" <<'EOF'
import sys
name, count, total, ours, theirs, answer = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5]), sys.argv[6]
mb = total / 1e6
print(f"{name}: {count} files, {mb:.0f} MB")
words = answer.split()
how = "on the task threads" if "sent=" in answer else f"{words[1]} rounds"
print(f"  ours   {ours:8.2f} s  {mb / ours:8.1f} MB/s  {count / ours:8.1f} files/s  ({how}; {' '.join(words[2:])})")
print(f"  rclone {theirs:8.2f} s  {mb / theirs:8.1f} MB/s  {count / theirs:8.1f} files/s")
print(f"  ratio  {theirs / ours:.2f}x rclone")
EOF
  rm -rf "$files" "$data"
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
case $which in
  large) large ;;
  media) media ;;
  small) small ;;
  both) large; small ;;
  all) large; media; small ;;
  *) echo "usage: $0 [large|media|small|both|all]" >&2; exit 2 ;;
esac
echo "load: $(uptime)"
echo "targets: large and media >= 1.0x rclone's MB/s; small >= 5x rclone's files/s"
