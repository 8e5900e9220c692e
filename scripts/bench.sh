#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks (Release, in build-bench) and runs
# them one binary after the other. Arguments go to every benchmark binary, e.g.:
#   bash scripts/bench.sh --benchmark_filter=Json
# Not part of CI: the figures only mean something on a quiet machine. The tests are
# configured too: some benchmarks run on their servers and fixtures.
set -eu
source "$(dirname "$0")/env.sh"
build=${QM_BENCH_BUILD:-$QM_ROOT/build-bench}
qm_configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release \
  -DQM_SANITIZE=OFF -DQM_TSAN=OFF -DQM_WERROR=OFF -DQM_FUZZ=OFF -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=ON
benches=()
for f in "$build"/bench/bench_*; do
  # The end-to-end benchmark runs for long on folders of its own: scripts/bench-e2e.sh.
  if [ "$(basename "$f")" = bench_e2e ]; then continue; fi
  if [ -f "$f" ] && [ -x "$f" ]; then benches+=("$f"); fi
done
if [ ${#benches[@]} -eq 0 ]; then
  echo "no benchmark was built" >&2
  exit 1
fi
status=0
for bench in "${benches[@]}"; do
  echo "== $(basename "$bench")"
  "$bench" "$@" || status=1
done
exit $status
