#!/bin/bash
# Runs fuzz targets, at most JOBS at once, each for SECONDS under the sanitizers,
# and prints one line per target: executions, coverage and whether it stayed
# clean. Work corpora, logs and any crash inputs go to OUT (kept).
#
#   fuzz/run.sh [-t SECONDS] [-j JOBS] [-b BUILD] [-o OUT] [target...]
#
# Targets are the names after "fuzz_" (json, xml, ...); none means all.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=300
jobs=4
build=$root/build-fuzz
out=${TMPDIR:-/tmp}/qm-fuzz-run
while getopts "t:j:b:o:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    b) build=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '2,8p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(event_reader snapshot_reader json xml ini_plain ini_encrypted ini_signed aes_blob key_block key_message path
    message_reader log_page dav_listing v3_reply invitation)
fi

run_one() {
  local name=$1 corpus=$root/fuzz/corpus/$1
  [ "$name" = event_reader ] && corpus=$root/fuzz/corpus/event
  mkdir -p "$out/$name/work" "$out/$name/crashes"
  nice "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$out/$name/crashes/" "$out/$name/work" "$corpus" > "$out/$name.log" 2>&1
  local status=$?
  local done_line execs
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$out/$name.log" | tail -1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name.log")
  if [ $status -eq 0 ] && [ -z "$(ls -A "$out/$name/crashes")" ]; then
    echo "$name: clean, ${execs:-?} runs, ${done_line#*DONE }"
  else
    echo "$name: FAILED (exit $status), see $out/$name.log and $out/$name/crashes"
  fi
}
export -f run_one
export root seconds build out
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
