#!/usr/bin/env bash
# CI: clang-tidy with the checks of .clang-tidy over every source of src/, once as the Linux
# build compiles them and once as the Windows build does (MinGW-w64's target and headers),
# so that the sources of each platform layer are checked too. Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS=0

packages=(clang-tidy-14 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev)
if [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}" > /dev/null
fi
jobs=${TIDY_JOBS:-6}

# The compile commands of each build; nothing needs to be built for them.
rm -rf build-tidy build-tidy-windows
cmake -S . -B build-tidy -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DVELDRUN_BUILD_TESTS=OFF > /dev/null
# The Windows build runs nothing here, so it needs no Wine.
cmake -S . -B build-tidy-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DVELDRUN_BUILD_TESTS=OFF -DVELDRUN_WINE=/bin/false > /dev/null

# clang does not find the libstdc++ of Debian's "posix" MinGW-w64 compiler by itself: its
# folders are taken from the compiler, the Windows headers from the MinGW-w64 sysroot.
windows_args=(-extra-arg-before=--target=x86_64-w64-mingw32 -extra-arg=--sysroot=/usr/x86_64-w64-mingw32
  -extra-arg=-nostdinc++)
while read -r folder; do
  windows_args+=("-extra-arg=-isystem$folder")
done < <(x86_64-w64-mingw32-g++-posix -std=c++20 -E -x c++ -v /dev/null -o /dev/null 2>&1 |
  sed -n '/^#include <...> search starts here:/,/^End of search list./p' | grep '/c++' | sed 's/^ *//')

status=0
run-clang-tidy-14 -p build-tidy -j "$jobs" -quiet "$PWD/src/" > build-tidy/findings.txt 2>&1 || status=1
run-clang-tidy-14 -p build-tidy-windows -j "$jobs" -quiet "${windows_args[@]}" "$PWD/src/" \
  > build-tidy-windows/findings.txt 2>&1 || status=1
if [ "$status" != 0 ]; then
  # Each finding once, though a header's findings come once for every source that includes it.
  sed -r 's/\x1b\[[0-9;]*m//g' build-tidy/findings.txt build-tidy-windows/findings.txt |
    grep -E '(warning|error):' | sort -u >&2
  echo "tidy.sh: clang-tidy has findings (after ${SECONDS}s)" >&2
  exit 1
fi
echo "tidy.sh: no findings in src/ for Linux and Windows, after ${SECONDS}s"
