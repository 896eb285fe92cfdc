#!/usr/bin/env bash
# CI: build the Debian package from a fresh build folder, check it with lintian, install it with
# dpkg, run the installed programs on the sample WAD, check their manual pages and completions,
# remove it again.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

if [ "$(id -u)" != 0 ] || ! command -v dpkg > /dev/null; then
  echo "package.sh: SKIPPED, installing a .deb needs root and dpkg"
  exit 0
fi
# dpkg-shlibdeps (dpkg-dev) and file work out the package's dependencies; groff and mandoc
# check the manual pages, which the test suite skips where they are missing; lintian checks
# the package.
if ! command -v dpkg-shlibdeps > /dev/null || ! command -v file > /dev/null || ! command -v groff > /dev/null \
    || ! command -v mandoc > /dev/null || ! command -v lintian > /dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    dpkg-dev file groff-base mandoc lintian > /dev/null
fi

# The version is the one of project() in CMakeLists.txt; nothing here names it.
version=$(sed -n 's/^project(veldrun VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package.sh: no version in the project() line of CMakeLists.txt"; exit 1; }

build="build-package"
rm -rf "$build"
cmake -S . -B "$build" -DVELDRUN_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --parallel 6 > /dev/null
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/veldrun_*.deb)

# The programs the build made: veldrun-probe joins veldrun once it is built.
programs=(veldrun)
[ -x "$build/veldrun-probe" ] && programs+=(veldrun-probe)

# The committed pages and the configured ones, with their version filled in.
for program in "${programs[@]}"; do
  for page in "doc/$program.1.in" "$build/doc/$program.1"; do
    for tool in groff mandoc; do
      cmake -DTOOL=$tool -DPAGE="$page" -P tests/packaging/LintManualPage.cmake
    done
  done
done

echo "== $deb"
dpkg-deb --info "$deb"
contents=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
expected=$(
  printf '%s\n' ./usr/share/doc/veldrun/changelog.gz ./usr/share/doc/veldrun/copyright
  for program in "${programs[@]}"; do
    printf '%s\n' "./usr/bin/$program" "./usr/share/bash-completion/completions/$program" \
      "./usr/share/man/man1/$program.1.gz"
  done | cat
  if [[ " ${programs[*]} " == *" veldrun-probe "* ]]; then echo ./usr/share/veldrun/veldrun-probe.schema.json; fi
)
expected=$(sort <<< "$expected")
if [ "$contents" != "$expected" ]; then
  printf 'package.sh: the package holds\n%s\nin place of\n%s\n' "$contents" "$expected"
  exit 1
fi
for field in Package:veldrun "Version:$version" Section:utils Recommends:bash-completion; do
  value=$(dpkg-deb --field "$deb" "${field%%:*}")
  [ "$value" = "${field#*:}" ] || { echo "package.sh: ${field%%:*} is '$value', not '${field#*:}'"; exit 1; }
done
dpkg-deb --field "$deb" Depends | grep -q 'libc6' || { echo "package.sh: Depends lacks libc6"; exit 1; }
# The installed programs carry no symbols (the build's own keep theirs).
for program in "${programs[@]}"; do
  dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/bin/$program" > "$build/installed-$program"
  if [[ $(file "$build/installed-$program") == *"not stripped"* ]]; then
    echo "package.sh: /usr/bin/$program is not stripped"
    exit 1
  fi
done
if [[ " ${programs[*]} " == *" veldrun-probe "* ]]; then
  description=$(dpkg-deb --field "$deb" Description)
  for words in "SVG picture" "HTML report page"; do
    grep -q "$words" <<< "$description" || { echo "package.sh: the description does not name the $words"; exit 1; }
  done
fi

# Errors and warnings fail; an override would ship in the package, in usr/share/lintian/overrides.
echo "== lintian"
lintian --fail-on error,warning --info "$deb" 2>&1 | grep -v '^running with root privileges' || true
if ! lintian --fail-on error,warning "$deb" > /dev/null 2>&1; then
  echo "package.sh: lintian fails the package"
  exit 1
fi
echo "lintian: no error and no warning"

if dpkg-query -W veldrun > /dev/null 2>&1; then
  echo "package.sh: veldrun is already installed here; not touching it"
  exit 1
fi
trap 'dpkg -r veldrun > /dev/null 2>&1 || true' EXIT
dpkg -i "$deb" > /dev/null

# The installed programs print what the programs of the build folder print, and come with their
# manual pages and completions.
declare -A arguments=([veldrun]="-f -y samples/sample.wad" [veldrun-probe]="samples/sample.wad")
for program in "${programs[@]}"; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || { echo "package.sh: $program is not /usr/bin/$program"; exit 1; }
  read -ra words <<< "${arguments[$program]}"
  installed_output=$("$program" "${words[@]}") || true
  built_output=$("$build/$program" "${words[@]}") || true
  if [ -z "$installed_output" ] || [ "$installed_output" != "$built_output" ]; then
    printf 'package.sh: the installed %s printed\n%s\nwhere the built one prints\n%s\n' \
      "$program" "$installed_output" "$built_output"
    exit 1
  fi

  page=/usr/share/man/man1/$program.1.gz
  if command -v man > /dev/null; then
    [ "$(man -w "$program")" = "$page" ] || { echo "package.sh: man -w $program gives '$(man -w "$program")'"; exit 1; }
  elif [ ! -f "$page" ]; then
    echo "package.sh: $page is missing (does a path-exclude in /etc/dpkg/dpkg.cfg.d drop manual pages?)"
    exit 1
  fi
  zcat "$page" | grep -q "^\.TH .* \"$program $version\"" || { echo "package.sh: $page does not name $program $version"; exit 1; }
  completion=/usr/share/bash-completion/completions/$program
  bash -c "source $completion && complete -p $program" > /dev/null \
    || { echo "package.sh: $completion does not register a completion for $program"; exit 1; }
done
zcat /usr/share/doc/veldrun/changelog.gz | head -n 1 | grep -q "^veldrun ($version) " \
  || { echo "package.sh: the changelog does not begin with the entry of $version"; exit 1; }

dpkg -r veldrun > /dev/null
trap - EXIT
left=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print substr($NF, 2)}' | while read -r file; do
  [ -e "$file" ] && echo "$file"; done || true)
if [ -n "$left" ]; then
  printf 'package.sh: dpkg -r veldrun left files behind:\n%s\n' "$left"
  exit 1
fi
echo "package.sh: built, linted, installed, ran and removed $(basename "$deb") (${programs[*]}) in $((SECONDS - started)) s"
