#!/usr/bin/env bash
# CI: builds the libFuzzer target and runs it for a bounded time on a seed corpus made
# from builder WADs and the start of the real WADs. Any crash, sanitizer report, broken
# output rule or input slower than the timeout fails the step.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${VELDRUN_FUZZ_SECONDS:-60}
mods_seconds=${VELDRUN_FUZZ_MODS_SECONDS:-15}
udmf_seconds=${VELDRUN_FUZZ_UDMF_SECONDS:-20}
maps_seconds=${VELDRUN_FUZZ_MAPS_SECONDS:-20}
real_wads=${VELDRUN_REAL_WADS:-/usr/share/games/doom}

if [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev > /dev/null
fi

# Ends the step when a fuzzer failed (status, log, name), with the end of its log.
fail_on() {
  if [ "$1" != 0 ]; then
    tail -n 60 "$2"
    echo "fuzz.sh: $3 failed (status $1); the input is in build-fuzz/artifacts/" >&2
    exit 1
  fi
}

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
fail_on "$status" build-fuzz/fuzz.log "the fuzzer"

# The probe's records on the same seeds: every format parses, the facts agree with the boxes.
probe_seconds=${VELDRUN_PROBE_FUZZ_SECONDS:-20}
mkdir -p build-fuzz/probe-corpus
status=0
./build-fuzz/fuzz_probe -max_total_time="$probe_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/artifacts/ build-fuzz/probe-corpus build-fuzz/seeds > build-fuzz/fuzz-probe.log 2>&1 || status=$?
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/fuzz-probe.log)
echo "fuzz.sh: fuzz_probe ${executions:-?} executions in ${probe_seconds} s"
fail_on "$status" build-fuzz/fuzz-probe.log fuzz_probe

# The zip reader: a shorter run on archives from the tests' zip builder.
zip_seconds=${VELDRUN_ZIP_FUZZ_SECONDS:-20}
./build-fuzz/make_zip_seeds build-fuzz/zip-seeds
mkdir -p build-fuzz/zip-corpus
status=0
./build-fuzz/fuzz_zip -max_total_time="$zip_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/artifacts/ build-fuzz/zip-corpus build-fuzz/zip-seeds > build-fuzz/fuzz-zip.log 2>&1 || status=$?
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/fuzz-zip.log)
echo "fuzz.sh: zip reader ${executions:-?} executions in ${zip_seconds} s"
fail_on "$status" build-fuzz/fuzz-zip.log "the zip fuzzer"

# The readers of the mod lumps, on their own seeds and dictionary.
mkdir -p build-fuzz/mods-corpus
status=0
./build-fuzz/fuzz_mods -max_total_time="$mods_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict=fuzz/mods.dict -artifact_prefix=build-fuzz/artifacts/ build-fuzz/mods-corpus fuzz/mods_seeds \
  > build-fuzz/fuzz_mods.log 2>&1 || status=$?
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/fuzz_mods.log)
echo "fuzz.sh: fuzz_mods ${executions:-?} executions in ${mods_seconds} s"
fail_on "$status" build-fuzz/fuzz_mods.log fuzz_mods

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
status=0
./build-fuzz/fuzz_udmf -max_total_time="$udmf_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict=build-fuzz/udmf.dict -artifact_prefix=build-fuzz/artifacts/udmf- build-fuzz/udmf-corpus build-fuzz/udmf-seeds \
  > build-fuzz/fuzz_udmf.log 2>&1 || status=$?
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/fuzz_udmf.log)
echo "fuzz.sh: fuzz_udmf ${executions:-?} executions in ${udmf_seconds} s"
fail_on "$status" build-fuzz/fuzz_udmf.log fuzz_udmf

# The map analysis target, a shorter run on the WAD target's seeds.
mkdir -p build-fuzz/maps-corpus
status=0
./build-fuzz/fuzz_maps -max_total_time="$maps_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/artifacts/ build-fuzz/maps-corpus build-fuzz/seeds > build-fuzz/fuzz-maps.log 2>&1 || status=$?
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/fuzz-maps.log)
echo "fuzz.sh: fuzz_maps ${executions:-?} executions in ${maps_seconds} s"
fail_on "$status" build-fuzz/fuzz-maps.log "the maps fuzzer"

# The pictures and the report page, on arbitrary names and numbers.
picture_seconds=${VELDRUN_FUZZ_PICTURE_SECONDS:-15}
mkdir -p build-fuzz/picture-corpus
status=0
./build-fuzz/fuzz_picture -max_total_time="$picture_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/artifacts/ build-fuzz/picture-corpus > build-fuzz/fuzz_picture.log 2>&1 || status=$?
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/fuzz_picture.log)
echo "fuzz.sh: fuzz_picture ${executions:-?} executions in ${picture_seconds} s"
fail_on "$status" build-fuzz/fuzz_picture.log fuzz_picture
