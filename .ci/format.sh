#!/usr/bin/env bash
# CI: every C++ source of the repository follows .clang-format; prints the files that do not.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format-14 > /dev/null && [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-format-14 > /dev/null
fi

mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'fuzz/*.cpp' 'fuzz/*.h' \
  'bench/*.cpp' 'bench/*.h')
unformatted=()
for file in "${files[@]}"; do
  clang-format-14 --dry-run -Werror "$file" > /dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -ne 0 ]; then
  printf 'format.sh: %d of %d files differ from .clang-format (clang-format-14 -i FILE fixes one):\n' \
    ${#unformatted[@]} ${#files[@]}
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "format.sh: all ${#files[@]} C++ files follow .clang-format"
