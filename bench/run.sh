#!/bin/sh
# Builds veldrun and the benchmark's floor, generates the synthetic WADs into a temporary
# folder, measures veldrun beside the floor, DeuTex and omgifol, and veldrun-probe where it is
# built, and writes bench/results/.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
cd "$root"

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
/usr/bin/python3 bench/gen_wads.py "$data" 1000,32767,65536,1000000 1000,10000

revision=$(git describe --always --dirty 2>/dev/null || echo unknown)
/usr/bin/python3 bench/measure.py --veldrun "$root/build/veldrun" --probe "$probe" --floor "$root/build/bench/bench_floor" \
  --data "$data" --results bench/results --revision "$revision" "$@"
