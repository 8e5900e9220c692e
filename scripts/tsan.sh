#!/usr/bin/env bash
# Builds the test binaries that hold the thread stress tests with ThreadSanitizer
# (in build-tsan, warnings are errors) and runs those tests repeatedly. Fails on
# any report, on a failed test and when a filter matched no test.
# QM_TSAN_REPEAT sets the number of repetitions (default 20); QM_TSAN_ONLY names
# the binaries to build and run (default all); extra arguments go to every test
# binary, e.g.: QM_TSAN_ONLY="test_cslib test_shellExt" bash scripts/tsan.sh --gtest_shuffle
set -eu
source "$(dirname "$0")/env.sh"
build=${QM_TSAN_BUILD:-$QM_ROOT/build-tsan}
repeat=${QM_TSAN_REPEAT:-20}

# Each binary with the tests that run both sides of a shared field at once.
declare -A stress=(
  [test_transfer]="LogPollerTaskTest.FlagsHoldUnderConcurrentUse:MultiGetLogTaskTest.NextPollTimesUnderConcurrentUse:V3ArgsTest.OffsetIsSharedSafelyBetweenThreads:TransferOutTaskTest.RetryFlagHoldsUnderConcurrentUse"
  [test_sync]="ArchiveCleanup.CountersHoldUnderConcurrentUse"
  [test_models]="FileImporterTest.CancelHoldsUnderConcurrentUse:FileImporterTest.TheEndComesOnTheImportersThreadWhereTheOwnerDeletesIt"
  [test_RegServerCom]="InvitationTest.InvitationReadersRaceWithWriters"
  [test_shellExt]="ShellExtApiTest.FourHostThreadsAskOverlaysAndMenusAtOnce:ListingsTest.HostThreadsAskWhileDocumentsArrive:ShellExtApiTest.TheLastClientReleasedStopsTheDaemonsAndANewOneStartsThemAgain:ShellExtDaemonsTest.TheProgramsEndTakesTheCacheOfflineRemovesItsPidFileAndARestartRestoresTheAnswers:ShellExtDaemonsTest.ReleasingStopsEveryDaemonAlsoWhileBlockedOnTheProgram:ShellExtDaemonsTest.EventsSplitOrMergedInTheStreamChangeTheAnswersAndTellTheFileAndItsFolders:ShellExtFilesTest.TheFetcherIsWokenByTheProgramsFlagOrInsideTheProcessOnly"
  [test_cslib]="CSThreadTest.StartReturnsAfterRegistrationOrAfterAnEarlyDeath:CSThreadTest.StopEndsAnUntimedWaitAtOnceWithoutALogLine:CSThreadTest.ADaemonThatDoesNotGetReadyNeverWorks:CSThreadTest.RecursiveLocksCountAndAWaiterGivesUpItsLock:CSHttpTest.StopEndsAReadWithoutLimitAtOnceAndUnlogged:CSHttpTest.ASilentPeerTimesOutAndMissingOrRefusingSocketsFailAtOnce:CSHttpTest.HostileRepliesFailWithMemoryFlat:CSPipeApiTest.TwoRequestsRunOnOneKeptAliveConnection:CSFileTest.ThreadsMakingOnePathAllSucceed"
)

binaries=(${QM_TSAN_ONLY:-${!stress[@]}})
for binary in "${binaries[@]}"; do
  if [ -z "${stress[$binary]:-}" ]; then
    echo "$binary: no stress tests listed" >&2
    exit 1
  fi
done

bash "$QM_ROOT/scripts/setup-deps.sh"
cmake -S "$QM_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_SANITIZE=OFF -DQM_TSAN=ON -DQM_WERROR=ON -DQM_FUZZ=OFF -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=OFF
cmake --build "$build" -j "$QM_JOBS" --target "${binaries[@]}"

# The same options as the CTest entries: every report ends the process with
# a non-zero code; Qt's own uninstrumented internals are suppressed.
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$QM_ROOT/tests/tsan.supp"
failed=0
for binary in "${binaries[@]}"; do
  filter=${stress[$binary]}
  wanted=$(tr ':' '\n' <<<"$filter" | wc -l)
  found=$("$build/tests/$binary" --gtest_list_tests --gtest_filter="$filter" | grep -c '^  ' || true)
  if [ "$found" -ne "$wanted" ]; then
    echo "$binary: $found of the $wanted stress tests found" >&2
    failed=1
    continue
  fi
  echo "== $binary: $filter (x$repeat)"
  if ! "$build/tests/$binary" --gtest_brief=1 --gtest_filter="$filter" --gtest_repeat="$repeat" "$@"; then
    echo "$binary: failed or reported a race" >&2
    failed=1
  fi
done
exit $failed
