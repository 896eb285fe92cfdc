#!/bin/sh
# Builds veldrun and the benchmark's floors, generates the synthetic WADs into a temporary
# folder, measures veldrun beside the floor, DeuTex and omgifol, and veldrun-probe where it is
# built (its own figures by bench/probe_figures.py), and writes bench/results/.
#   bash bench/run.sh [--baseline-probe EARLIER_PROBE] [--section survey|syscalls|threads|udmf|pk3|page|million ...]
# --baseline-probe times an earlier build of veldrun-probe beside this one in each of the probe's
# comparisons, for a table of before and after measured in one run.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
cd "$root"
started=$(date +%s)

cmake --preset default >/dev/null
cmake --build --preset default --target veldrun
# veldrun-probe where the build has it; the benchmark skips its rows otherwise.
probe=""
if cmake --build --preset default --target help | grep ' veldrun-probe$' > /dev/null; then
  cmake --build --preset default --target veldrun-probe
  probe="$root/build/veldrun-probe"
fi
cmake -S bench -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench

data=$(mktemp -d -t veldrun-bench.XXXXXX)
trap 'rm -rf "$data"' EXIT INT TERM
echo "generating WADs in $data" >&2
/usr/bin/python3 bench/gen_wads.py "$data" 1000,32767,65536,1000000 1000,10000 1000,10000,100000 1000,10000
for megabytes in 10 100 300; do
  build/bench/bench_udmf wad $megabytes "$data/udmf$megabytes.wad"
done

revision=$(git describe --always --dirty 2>/dev/null || echo unknown)
/usr/bin/python3 bench/measure.py --veldrun "$root/build/veldrun" --probe "$probe" --floor "$root/build/bench/bench_floor" \
  --probe-floor "$root/build/bench/bench_probe_floor" --udmf-reader "$root/build/bench/bench_udmf" \
  --data "$data" --results bench/results --revision "$revision" "$@"
echo "bench/run.sh: $(( $(date +%s) - started )) s" >&2
