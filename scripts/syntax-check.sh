#!/usr/bin/env bash
# Compiles every source file alone, syntax only (arguments go to
# scripts/syntax-check.py: --compile, --recent DAYS, --share auto/N, --only PATH), in a Release configuration
# without unity batches and with warnings as errors (build-syntax/): a file that
# compiles only inside its unity batch fails here. Files unchanged since their
# last clean pass are skipped (scripts/syntax-check.py); the record of clean
# passes lies in the user's cache folder beside the compiler cache, so that a
# fresh clone (CI) compiles only what changed since the last pass anywhere.
# QM_SYNTAX_CACHE names another record.
set -eu
source "$(dirname "$0")/env.sh"
build=${QM_SYNTAX_BUILD:-$QM_ROOT/build-syntax}
record=${QM_SYNTAX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere-syntax-check.json}
start=$(date +%s)
bash "$QM_ROOT/scripts/setup-deps.sh"
cmake -S "$QM_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_UNITY=OFF -DQM_WERROR=ON \
  -DQM_SANITIZE=OFF -DQM_TSAN=OFF -DQM_FUZZ=OFF -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=ON >/dev/null
python3 "$QM_ROOT/scripts/syntax-check.py" "$build" -j "$QM_JOBS" --cache "$record" "$@"
echo "syntax check took $(( $(date +%s) - start )) s"
