#!/usr/bin/env bash
# Installs what is missing, builds the program (Release, in build-run) and runs it
# with the given arguments.
set -eu
source "$(dirname "$0")/env.sh"
build=${QM_RUN_BUILD:-$QM_ROOT/build-run}
qm_configure_and_build "$build" "${QM_RUN_OPTIONS[@]}"
exec "$build/src/app/Quillmere" "$@"
