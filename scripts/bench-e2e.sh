#!/usr/bin/env bash
# The end-to-end figures of the program itself: two headless clients beside the
# registration and log-page test servers, all on 127.0.0.1 (the servers listen on
# free ports of their own choosing), and the desktop program on a virtual X server
# this script starts (Xvfb, 1280x800, as the GUI scenario's). Builds bench_e2e in the benchmark build
# (Release, as scripts/bench.sh configures it), then runs it in a fresh temporary
# folder that holds every home, data folder, runtime folder and server store, and
# is removed at the end; whatever the benchmark started is ended with it.
#   bash scripts/bench-e2e.sh [benchmark args]
# e.g. --benchmark_filter=ChangeToFile or =Gui. QM_BENCH_E2E_CHANGES (default 7) and
# QM_BENCH_E2E_FILES (default 100000) set the number of changes measured and the
# size of the big Space, QM_BENCH_E2E_STARTS (default 5) and QM_BENCH_E2E_REFRESHES
# (default 5) the desktop program's timed starts and the files added in each half
# of its refresh figure; QM_BENCH_E2E_NO_BUILD=1 runs what is built.
set -eu
source "$(dirname "$0")/env.sh"
build=${QM_BENCH_BUILD:-$QM_ROOT/build-bench}
if [ "${QM_BENCH_E2E_NO_BUILD:-0}" != 1 ]; then
  bash "$QM_ROOT/scripts/setup-deps.sh"
  cmake -S "$QM_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQM_SANITIZE=OFF -DQM_TSAN=OFF -DQM_WERROR=OFF -DQM_FUZZ=OFF -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=ON
  cmake --build "$build" -j "$QM_JOBS" --target bench_e2e
fi
bench=$build/bench/bench_e2e
if [ ! -x "$bench" ]; then
  echo "bench_e2e was not built (it needs QM_BUILD_TESTS=ON)" >&2
  exit 1
fi
for tool in curl Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/setup-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-bench-e2e-XXXXXX")
mkdir -p "$work/tmp" "$work/data"
group=
xvfb=
cleanup() {
  # The benchmark leads a process group of its own: the servers and the clients
  # it started are in it too, and may outlive it when it ends first.
  if [ -n "$group" ] && kill -0 -- "-$group" 2>/dev/null; then
    kill -TERM -- "-$group" 2>/dev/null || true
    for _ in $(seq 30); do
      kill -0 -- "-$group" 2>/dev/null || break
      sleep 1
    done
    kill -KILL -- "-$group" 2>/dev/null || true
  fi
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "bench-e2e: working folder $work"
# The desktop program's virtual X server: it picks a free display and names it
# (as scripts/screenshots.sh starts its own); each GUI figure adds the
# notification area of its own on it.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 600); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export QM_BENCH_E2E_DISPLAY=:$(cat "$work/display")
# The clients' runtime folders go below TMPDIR, the homes and data folders below
# QM_TEST_TMP.
TMPDIR=$work/tmp QM_TEST_TMP=$work/data setsid "$bench" "$@" &
group=$!
status=0
wait "$group" || status=$?
exit $status
