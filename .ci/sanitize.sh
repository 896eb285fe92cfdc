#!/usr/bin/env bash
# CI: the whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
# The test preset's environment makes both sanitizers stop the test at the first report.
set -euo pipefail
cd "$(dirname "$0")/.."

start=$SECONDS
rm -rf build-sanitize
cmake --preset sanitize > /dev/null
cmake --build --preset sanitize > /dev/null
ctest --preset sanitize --no-tests=error
echo "sanitize.sh: $((SECONDS - start)) s"
