#!/usr/bin/env bash
# CI: builds the libFuzzer target and runs it for a bounded time on a seed corpus made
# from builder WADs and the start of the real WADs. Any crash, sanitizer report, broken
# output rule or input slower than the timeout fails the step.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${VELDRUN_FUZZ_SECONDS:-60}
real_wads=${VELDRUN_REAL_WADS:-/usr/share/games/doom}

if [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev > /dev/null
fi

start=$SECONDS
rm -rf build-fuzz
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz > /dev/null
./build-fuzz/make_seed_corpus build-fuzz/seeds "$real_wads"
mkdir -p build-fuzz/corpus build-fuzz/artifacts

status=0
./build-fuzz/fuzz_wad -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/artifacts/ build-fuzz/corpus build-fuzz/seeds > build-fuzz/fuzz.log 2>&1 || status=$?

grep -E '^(INFO: seed corpus|#[0-9]+ +DONE)' build-fuzz/fuzz.log || true
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/fuzz.log)
per_second=$(sed -n 's/^stat::average_exec_per_sec: *//p' build-fuzz/fuzz.log)
echo "fuzz.sh: ${executions:-?} executions, ${per_second:-?} executions/s, $((SECONDS - start)) s in all"
if [ "$status" != 0 ]; then
  tail -n 60 build-fuzz/fuzz.log
  echo "fuzz.sh: the fuzzer failed (status $status); the input is in build-fuzz/artifacts/" >&2
  exit 1
fi

# The zip reader: a shorter run on archives from the tests' zip builder.
zip_seconds=${VELDRUN_ZIP_FUZZ_SECONDS:-20}
./build-fuzz/make_zip_seeds build-fuzz/zip-seeds
mkdir -p build-fuzz/zip-corpus
./build-fuzz/fuzz_zip -max_total_time="$zip_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/artifacts/ build-fuzz/zip-corpus build-fuzz/zip-seeds > build-fuzz/fuzz-zip.log 2>&1 || status=$?
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/fuzz-zip.log)
echo "fuzz.sh: zip reader ${executions:-?} executions in ${zip_seconds} s"
if [ "$status" != 0 ]; then
  tail -n 60 build-fuzz/fuzz-zip.log
  echo "fuzz.sh: the zip fuzzer failed (status $status); the input is in build-fuzz/artifacts/" >&2
  exit 1
fi
