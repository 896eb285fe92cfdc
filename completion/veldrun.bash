# Bash completion for veldrun: its switches, WAD files and the directories that lead to them.

_veldrun() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()

  # A word that begins with "-" or "+" is always a switch to veldrun.
  if [[ $cur == [-+]* ]]; then
    # mapfile keeps "-?" from being taken for a glob of the current directory.
    mapfile -t COMPREPLY < <(compgen -W '-d -f -l -n -y +d +f +l +n +y -? -h -help' -- "$cur")
    return 0
  fi

  # veldrun matches names without regard to letter case and never opens a name that
  # begins with ".", so offer *.wad in any case and no hidden file; offer directories
  # too, the hidden ones only once a "." has been typed.
  local candidate name
  local -a candidates
  # compgen leaves "~/" unexpanded, which the tests below could not look through.
  [[ $cur == \~/* ]] && cur=$HOME/${cur#\~/}
  local typed=${cur##*/}
  mapfile -t candidates < <(compgen -f -- "$cur")
  for candidate in "${candidates[@]}"; do
    name=${candidate##*/}
    [[ $name == .* && $typed != .* ]] && continue
    if [[ -d $candidate ]]; then
      COMPREPLY+=("$candidate")
    elif [[ $name != .* && ${name,,} == *.wad ]]; then
      COMPREPLY+=("$candidate")
    fi
  done
  # Quote the names as files and put "/" after a directory, without a space.
  compopt -o filenames 2> /dev/null
  return 0
}

complete -F _veldrun veldrun
