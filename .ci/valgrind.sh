#!/usr/bin/env bash
# CI: the end-to-end and hostile-file tests with every run of veldrun under valgrind's
# memcheck. A memcheck error makes the run exit with 99, which no test expects (veldrun
# itself only ends with 0 or 1), and its report on the error stream fails the
# comparison of that stream as well.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null && ! command -v valgrind > /dev/null; then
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

export VELDRUN_UNDER_TEST=$wrapper
./build/endtoend_tests --gtest_brief=1
./build/hostile_tests --gtest_brief=1
echo "valgrind.sh: $((SECONDS - start)) s"
