# Bash completion for veldrun-probe: its options, the values of --format, and the WAD and PK3
# files and folders it reads.

_veldrun_probe() {
  local cur=${COMP_WORDS[COMP_CWORD]} iwad=0
  local previous=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()

  case $previous in
    --format) mapfile -t COMPREPLY < <(compgen -W 'jsonl json csv html' -- "$cur"); return 0 ;;
    -j | --jobs) return 0 ;;  # a number
    --iwad) iwad=1 ;;  # auto, or a WAD file: below
    --svg)  # a folder
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      compopt -o filenames 2> /dev/null
      return 0
      ;;
  esac
  # After "--" every word is a path.
  local i options_end=0
  for ((i = 1; i < COMP_CWORD; ++i)); do
    [[ ${COMP_WORDS[i]} == -- ]] && options_end=1
  done
  if ((iwad)); then
    mapfile -t COMPREPLY < <(compgen -W 'auto' -- "$cur")
  elif ((!options_end)); then
    if [[ $cur == --format=* ]]; then
      mapfile -t COMPREPLY < <(compgen -P --format= -W 'jsonl json csv html' -- "${cur#--format=}")
      return 0
    fi
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W '--format --lumps --svg --iwad --hash -r --recursive -j --jobs --progress --no-progress
        --version -h --help' -- "$cur")
      return 0
    fi
  fi

  # Files whose names end in .wad, .pk3, .ipk3, .pke or .zip in any letter case, and folders; names that begin
  # with "." only once a "." has been typed.
  local candidate name
  local -a candidates
  # compgen leaves "~/" unexpanded, which the tests below could not look through.
  [[ $cur == \~/* ]] && cur=$HOME/${cur#\~/}
  local typed=${cur##*/}
  mapfile -t candidates < <(compgen -f -- "$cur")
  for candidate in "${candidates[@]}"; do
    # A name that begins with "-" would be read as an option: it is named with its folder.
    ((!options_end)) && [[ $candidate == -* ]] && candidate=./$candidate
    name=${candidate##*/}
    [[ $name == .* && $typed != .* ]] && continue
    if [[ -d $candidate ]]; then
      COMPREPLY+=("$candidate")
    elif [[ ${name,,} == *.wad ]] ||
      { ((!iwad)) && [[ ${name,,} == *.pk3 || ${name,,} == *.ipk3 || ${name,,} == *.pke || ${name,,} == *.zip ]]; }; then
      COMPREPLY+=("$candidate")
    fi
  done
  # Quote the names as files and put "/" after a folder, without a space.
  compopt -o filenames 2> /dev/null
  return 0
}

complete -F _veldrun_probe veldrun-probe
