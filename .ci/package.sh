#!/usr/bin/env bash
# CI: build the Debian package from a fresh build folder, install it with dpkg, run the
# installed program on the sample WAD, check its manual page and completion, remove it again.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

if [ "$(id -u)" != 0 ] || ! command -v dpkg > /dev/null; then
  echo "package.sh: SKIPPED, installing a .deb needs root and dpkg"
  exit 0
fi
# dpkg-shlibdeps (dpkg-dev) and file work out the package's dependencies; groff and mandoc
# check the manual page, which the test suite skips where they are missing.
if ! command -v dpkg-shlibdeps > /dev/null || ! command -v file > /dev/null \
    || ! command -v groff > /dev/null || ! command -v mandoc > /dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    dpkg-dev file groff-base mandoc > /dev/null
fi
for tool in groff mandoc; do
  cmake -DTOOL=$tool -DPAGE=doc/veldrun.1 -P tests/packaging/LintManualPage.cmake
done

build="build-package"
rm -rf "$build"
cmake -S . -B "$build" -DVELDRUN_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --parallel 8 > /dev/null
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/veldrun_*.deb)

echo "== $deb"
dpkg-deb --info "$deb"
contents=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
expected=$'./usr/bin/veldrun\n./usr/share/bash-completion/completions/veldrun\n./usr/share/man/man1/veldrun.1'
if [ "$contents" != "$expected" ]; then
  printf 'package.sh: the package holds\n%s\nin place of\n%s\n' "$contents" "$expected"
  exit 1
fi
for field in Package:veldrun Version:1.1.0 Section:utils; do
  value=$(dpkg-deb --field "$deb" "${field%%:*}")
  [ "$value" = "${field#*:}" ] || { echo "package.sh: ${field%%:*} is '$value'"; exit 1; }
done
dpkg-deb --field "$deb" Depends | grep -q 'libc6' || { echo "package.sh: Depends lacks libc6"; exit 1; }

if dpkg-query -W veldrun > /dev/null 2>&1; then
  echo "package.sh: veldrun is already installed here; not touching it"
  exit 1
fi
trap 'dpkg -r veldrun > /dev/null 2>&1 || true' EXIT
dpkg -i "$deb" > /dev/null

# The installed program prints what the program of the build folder prints.
[ "$(command -v veldrun)" = /usr/bin/veldrun ] || { echo "package.sh: veldrun is not /usr/bin/veldrun"; exit 1; }
installed_output=$(veldrun -f -y samples/sample.wad)
built_output=$("$build"/veldrun -f -y samples/sample.wad)
if [ -z "$installed_output" ] || [ "$installed_output" != "$built_output" ]; then
  printf 'package.sh: the installed veldrun printed\n%s\nwhere the built one prints\n%s\n' \
    "$installed_output" "$built_output"
  exit 1
fi

page=/usr/share/man/man1/veldrun.1
if command -v man > /dev/null; then
  [ "$(man -w veldrun)" = "$page" ] || { echo "package.sh: man -w veldrun gives '$(man -w veldrun)'"; exit 1; }
elif [ ! -f "$page" ]; then
  echo "package.sh: $page is missing (does a path-exclude in /etc/dpkg/dpkg.cfg.d drop manual pages?)"
  exit 1
fi
completion=/usr/share/bash-completion/completions/veldrun
bash -c "source $completion && complete -p veldrun" > /dev/null \
  || { echo "package.sh: $completion does not register a completion for veldrun"; exit 1; }

dpkg -r veldrun > /dev/null
trap - EXIT
if [ -e /usr/bin/veldrun ] || [ -e "$page" ] || [ -e "$completion" ]; then
  echo "package.sh: dpkg -r veldrun left files behind"
  exit 1
fi
echo "package.sh: built, installed, ran and removed $(basename "$deb") in $((SECONDS - started)) s"
