#!/usr/bin/env bash
# Runs veldrun's bash completion on a folder of fixtures and compares what it offers.
# Usage: veldrun_completion_tests.sh <completion script>
set -u
completion_script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
export HOME=$fixture/home
mkdir -p "$HOME/wads" "$fixture/work" && touch "$HOME/wads/home.wad"
cd "$fixture/work" || exit 1
mkdir -p levels sub.wad .cache
touch doom2.wad DOOM.WAD Mixed.Wad notes.txt wad.txt .hidden.wad 'two words.wad' ./-x levels/e1.wad levels/E2.WAD

# shellcheck source=/dev/null
source "$completion_script" || { echo "FAIL: $completion_script cannot be sourced"; exit 1; }
if [[ $(complete -p veldrun 2> /dev/null) != "complete -F _veldrun veldrun" ]]; then
  echo "FAIL: the completion is not registered for veldrun"
  exit 1
fi

# What the completion offers for the word under the cursor, sorted, one per line.
offers() {
  COMP_WORDS=(veldrun -f "$1")
  COMP_CWORD=2
  COMPREPLY=()
  _veldrun
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

failures=0
# Each case: the word typed, then the completions expected, separated by "|"; "~/" is expanded,
# and @HOME@ stands for the fixture's home folder.
while IFS=';' read -r word expected; do
  actual=$(offers "$word" | paste -sd '|' -)
  expected=${expected//@HOME@/$HOME}
  if [[ $actual != "$expected" ]]; then
    printf 'FAIL: "%s" offers "%s", expected "%s"\n' "$word" "$actual" "$expected"
    failures=$((failures + 1))
  fi
done << 'CASES'
-;-?|-d|-f|-h|-help|-l|-n|-y
+;+d|+f|+l|+n|+y
-h;-h|-help
-?;-?
+h;
-f;-f
;DOOM.WAD|Mixed.Wad|doom2.wad|levels|sub.wad|two words.wad
d;doom2.wad
D;DOOM.WAD
M;Mixed.Wad
n;
t;two words.wad
levels/;levels/E2.WAD|levels/e1.wad
.h;
.c;.cache
.;.|..|.cache
levels/.;levels/.|levels/..
~/w;@HOME@/wads
CASES

if [[ $failures -ne 0 ]]; then
  echo "$failures completion case(s) failed"
  exit 1
fi
echo "all completion cases passed"
