#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Extra arguments go to CMake, e.g.: bash scripts/test.sh -DQM_SANITIZE=ON
set -eu
source "$(dirname "$0")/env.sh"
start=$(date +%s)
qm_configure_and_build "$@"
echo "build took $(( $(date +%s) - start )) s"
cd "$QM_BUILD"
ctest --output-on-failure -j "$QM_JOBS" --timeout 900
