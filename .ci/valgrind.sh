#!/usr/bin/env bash
# CI: the end-to-end and hostile-file tests with every run of veldrun under valgrind's
# memcheck. A memcheck error makes the run exit with 99, which no test expects (veldrun
# itself only ends with 0 or 1), and its report on the error stream fails the
# comparison of that stream as well.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends valgrind > /dev/null
fi

start=$SECONDS
cmake --preset default > /dev/null
cmake --build --preset default > /dev/null

wrapper=$PWD/build/veldrun-under-valgrind
cat > "$wrapper" << WRAPPER
#!/bin/sh
exec valgrind -q --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect,possible \
  --errors-for-leak-kinds=definite,indirect,possible "$PWD/build/veldrun" "\$@"
WRAPPER
chmod +x "$wrapper"

# The wrapper must tell a memcheck error from veldrun's own statuses.
status=0
"$wrapper" -unknown-switch 2> /dev/null || status=$?
if [ "$status" != 1 ]; then
  echo "valgrind.sh: the wrapper ended with $status where veldrun ends with 1" >&2
  exit 1
fi

# Each suite in shards side by side: memcheck makes every run some twenty times slower.
shards=$(( $(nproc) < 8 ? $(nproc) : 8 ))
export VELDRUN_UNDER_TEST=$wrapper GTEST_TOTAL_SHARDS=$shards
failed=0
for suite in endtoend hostile; do
  pids=()
  for ((shard = 0; shard < shards; ++shard)); do
    GTEST_SHARD_INDEX=$shard ./build/${suite}_tests --gtest_brief=1 > "build/valgrind-$suite-$shard.log" 2>&1 &
    pids+=($!)
  done
  for ((shard = 0; shard < shards; ++shard)); do
    if ! wait "${pids[$shard]}"; then
      failed=1
      cat "build/valgrind-$suite-$shard.log"
    fi
  done
  echo "valgrind.sh: ${suite}_tests: $(cat build/valgrind-$suite-*.log | awk '/^\[==========\] [0-9]+ tests? from .* ran/ {n += $2} END {print n + 0}') tests"
done
echo "valgrind.sh: $((SECONDS - start)) s"
exit "$failed"
