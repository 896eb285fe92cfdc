#!/usr/bin/env bash
# Runs veldrun-probe's bash completion on a folder of fixtures and compares what it offers.
# Usage: veldrun-probe_completion_tests.sh <completion script>
set -u
completion_script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
export HOME=$fixture/home
mkdir -p "$HOME/wads" "$fixture/work" && touch "$HOME/wads/home.wad"
cd "$fixture/work" || exit 1
mkdir -p levels sub.wad .cache
touch doom2.wad DOOM.WAD Mixed.Wad mod.pk3 MOD2.PK3 game.ipk3 mod.zip notes.txt wad.txt pk3 .hidden.wad \
  'two words.wad' ./-x.wad levels/e1.wad levels/E2.PK3

# shellcheck source=/dev/null
source "$completion_script" || { echo "FAIL: $completion_script cannot be sourced"; exit 1; }
if [[ $(complete -p veldrun-probe 2> /dev/null) != "complete -F _veldrun_probe veldrun-probe" ]]; then
  echo "FAIL: the completion is not registered for veldrun-probe"
  exit 1
fi

# What the completion offers for the word under the cursor after the words before it, sorted,
# one per line.
offers() {
  local -a before
  read -ra before <<< "$1"
  COMP_WORDS=(veldrun-probe "${before[@]}" "$2")
  COMP_CWORD=$((${#before[@]} + 1))
  COMPREPLY=()
  _veldrun_probe
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

failures=0
# Each case: the words before the cursor, the word typed, then the completions expected,
# separated by "|"; "~/" is expanded, and @HOME@ stands for the fixture's home folder.
while IFS=';' read -r before word expected; do
  actual=$(offers "$before" "$word" | paste -sd '|' -)
  expected=${expected//@HOME@/$HOME}
  if [[ $actual != "$expected" ]]; then
    printf 'FAIL: "%s" after "%s" offers "%s", expected "%s"\n' "$word" "$before" "$actual" "$expected"
    failures=$((failures + 1))
  fi
done << 'CASES'
;-;--format|--hash|--help|--iwad|--jobs|--lumps|--no-progress|--progress|--recursive|--svg|--version|-h|-j|-r
;--p;--progress
;--no;--no-progress
-r --lumps;--f;--format
;--format=;--format=csv|--format=html|--format=json|--format=jsonl
;--format=j;--format=json|--format=jsonl
--format;;csv|html|json|jsonl
--svg;l;levels
--svg;m;
--iwad;;./-x.wad|DOOM.WAD|Mixed.Wad|auto|doom2.wad|levels|sub.wad|two words.wad
--iwad;a;auto
--iwad;D;DOOM.WAD
--format;c;csv
-j;;
--jobs;4;
;;./-x.wad|DOOM.WAD|MOD2.PK3|Mixed.Wad|doom2.wad|game.ipk3|levels|mod.pk3|mod.zip|sub.wad|two words.wad
;m;mod.pk3|mod.zip
;M;MOD2.PK3|Mixed.Wad
;g;game.ipk3
;p;
;levels/;levels/E2.PK3|levels/e1.wad
;.h;.hidden.wad
;.c;.cache
--;-;-x.wad
;-x;
-r --;--;
;~/w;@HOME@/wads
CASES

if [[ $failures -ne 0 ]]; then
  echo "$failures completion case(s) failed"
  exit 1
fi
echo "all completion cases passed"
