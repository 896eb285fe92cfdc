#!/usr/bin/env bash
# CI: builds the libFuzzer targets and runs each for a bounded time: the whole program on a seed
# corpus made from builder WADs and the start of the real WADs, then the TEXTMAP reader on its
# own. Any crash, sanitizer report, broken output rule or input slower than the timeout fails the step.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${VELDRUN_FUZZ_SECONDS:-60}
udmf_seconds=${VELDRUN_FUZZ_UDMF_SECONDS:-20}
real_wads=${VELDRUN_REAL_WADS:-/usr/share/games/doom}

if [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev > /dev/null
fi

start=$SECONDS
rm -rf build-fuzz
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz > /dev/null
./build-fuzz/make_seed_corpus build-fuzz/seeds "$real_wads"
# Inputs kept from earlier runs that found faults are seeds too.
if [ -d tests/fixtures/fuzz ]; then cp tests/fixtures/fuzz/* build-fuzz/seeds/; fi
mkdir -p build-fuzz/corpus build-fuzz/artifacts

# Runs one fuzz target for a bounded time on the folders and options given; a failure ends the
# step with the end of its log.
run_fuzzer() {
  local target=$1 seconds=$2 status=0 executions per_second
  shift 2
  ./build-fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/artifacts/"$target"- "$@" > build-fuzz/"$target".log 2>&1 || status=$?
  grep -E '^(INFO: seed corpus|#[0-9]+ +DONE)' build-fuzz/"$target".log || true
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/"$target".log)
  per_second=$(sed -n 's/^stat::average_exec_per_sec: *//p' build-fuzz/"$target".log)
  echo "fuzz.sh: $target: ${executions:-?} executions, ${per_second:-?} executions/s, $((SECONDS - start)) s in all"
  if [ "$status" != 0 ]; then
    tail -n 60 build-fuzz/"$target".log
    echo "fuzz.sh: $target failed (status $status); the input is in build-fuzz/artifacts/" >&2
    exit 1
  fi
}

run_fuzzer fuzz_wad "$seconds" build-fuzz/corpus build-fuzz/seeds

# The TEXTMAP reader on its own: seeds written here (the first byte picks the fuzz target's small
# buffer and whether the file ends inside the lump), and the grammar's words as a dictionary.
mkdir -p build-fuzz/udmf-seeds build-fuzz/udmf-corpus
printf '\003namespace = "doom";\nthing { x = 32; y = -64.5; type = 0x7D1; angle = 090; skill1 = true; }\n' \
  > build-fuzz/udmf-seeds/blocks
printf '\007// comment\nnamespace = "ZDoom"; /* block\n comment */ vertex{x=1.5e3;y=.5;}\nsector { texturefloor = "A\\"B\\\\C"; }\n' \
  > build-fuzz/udmf-seeds/comments
printf '\022thing { x = 1; inner { y = 2; } z = 9223372036854775808; } } { = ; "open' > build-fuzz/udmf-seeds/junk
for word in namespace thing linedef sidedef vertex sector true false '{' '}' '=' ';' '"' '\' '//' '/*' '*/' 0x 1e- .5; do
  printf '"%s"\n' "$(printf '%s' "$word" | sed 's/\\/\\\\/g; s/"/\\"/g')"
done > build-fuzz/udmf.dict
run_fuzzer fuzz_udmf "$udmf_seconds" -dict=build-fuzz/udmf.dict build-fuzz/udmf-corpus build-fuzz/udmf-seeds
