#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors, in build-test) and runs every test.
# Extra arguments go to CMake, e.g.: bash scripts/test.sh -DQM_UNITY=OFF
set -eu
source "$(dirname "$0")/env.sh"
build=${QM_TEST_BUILD:-$QM_ROOT/build-test}
start=$(date +%s)
qm_configure_and_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_SANITIZE=ON -DQM_TSAN=OFF -DQM_WERROR=ON -DQM_FUZZ=OFF -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=OFF "$@"
echo "build took $(( $(date +%s) - start )) s"
cd "$build"
# A run in which no test was found is a failure, not a pass. One test more
# than cores: the scenarios spend part of their time waiting on their servers
# and children, and on two cores a third test fills it.
ctest --output-on-failure --no-tests=error -j "${QM_TEST_JOBS:-$((QM_JOBS + 1))}" --timeout 900
