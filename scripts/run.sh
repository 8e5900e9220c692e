#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it with the given arguments.
set -eu
source "$(dirname "$0")/env.sh"
qm_configure_and_build -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF
exec "$QM_BUILD/src/app/Quillmere" "$@"
