#!/usr/bin/env bash
# CI for the Windows program: cross-builds veldrun.exe with MinGW-w64, runs its unit tests
# under Wine and the end-to-end tests of the Linux build against it, in a Wine prefix of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
exec < /dev/null
SECONDS=0

export DEBIAN_FRONTEND=noninteractive
packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64)
if [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null; then
  apt-get install -y -qq --no-install-recommends "${packages[@]}" > /dev/null ||
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${packages[@]}" > /dev/null; }
fi

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
# No menu entries, no debugger, no Mono or Gecko to install. Without a display the desktop
# (explorer.exe) cannot start, and each console would wait seconds for it to appear.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;winedbg.exe=d;explorer.exe=d;mscoree=d;mshtml=d"
stop_wine() {
  wineserver -k > /dev/null 2>&1 || true
  wineserver -w > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap stop_wine EXIT

# A server that stays up, started with its streams closed: otherwise each program waits for
# a new server, and the server and the services of the prefix would hold the pipes of the
# first test that started them, which then waits for its time-out.
mkdir "$WINEPREFIX"
wineserver -p < /dev/null > /dev/null 2>&1
setarch -R wineboot -i < /dev/null > /dev/null 2>&1
echo "windows: Wine prefix ready after ${SECONDS}s"

# The executable and its unit tests, the tests run under Wine by ctest.
rm -rf build-windows
cmake --preset windows > /dev/null && cmake --build --preset windows && ctest --preset windows || exit 1
echo "windows: built and unit-tested after ${SECONDS}s"
# The programs ship as they are built: without symbols (a Debug build keeps them).
for exe in build-windows/veldrun.exe build-windows/veldrun-probe.exe; do
  if [[ $(x86_64-w64-mingw32-objdump -h "$exe") == *" .debug_"* ]]; then
    echo "windows: $exe holds debug sections: it is not stripped"
    exit 1
  fi
done

# The end-to-end tests are POSIX programs: the Linux build runs them, and they start the .exe
# through this wrapper. The tests pass only the environment of each run, so the wrapper
# brings Wine's own. Wine reads the Unix command line and file names as UTF-8.
cmake --preset default > /dev/null
cmake --build --preset default --target veldrun endtoend_tests windows_endtoend_tests > /dev/null
wrapper="$work/veldrun-wine"
{
  echo '#!/usr/bin/env bash'
  printf 'export WINEPREFIX=%q WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES=%q\n' "$WINEPREFIX" "$WINEDLLOVERRIDES"
  printf 'export HOME=%q PATH=/usr/bin:/bin LC_ALL=C.UTF-8\n' "$HOME"
  # Without address randomisation, as the toolchain file's emulator (it says why).
  printf 'exec setarch -R wine %q "$@"\n' "$PWD/build-windows/veldrun.exe"
} > "$wrapper"
chmod +x "$wrapper"
for suite in endtoend windows_endtoend; do
  VELDRUN_UNDER_TEST="$wrapper" VELDRUN_WINDOWS_OUTPUT=1 "build/${suite}_tests"
done
echo "windows: end-to-end tests done after ${SECONDS}s"
