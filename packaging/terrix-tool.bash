# bash completion for terrix-tool: its commands and their options, as the
# tool's own --help lists them (so that the two cannot disagree), and the kinds
# of file each command reads or writes.

# The file kinds a command takes, as an extended pattern of extensions; letter
# case is ignored.
_terrix_tool_files() {
  case $1 in
    decode) echo 'log|nmea|txt' ;;
    log2gpx) echo 'log|gpx' ;;
    make-logo) echo 'sys' ;;
    make-trip) echo 'route|txt|log' ;;
    mklog) echo 'gpx|kml|csv|nmea|log' ;;
    mkmap|png2cga) echo 'tif|tiff|png|jpg|jpeg|gif|bmp|jp2|vrt|cga|geojson|json|gpkg|shp|osm|pbf|kml|points|csv' ;;
    mkplaces) echo 'json|csv|txt|dat' ;;
    mkworld) echo 'json|geojson|topojson|shp|gpkg|kml|gml|dat' ;;
  esac
}

_terrix_tool() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local tool=${COMP_WORDS[0]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    local commands
    commands=$("$tool" --help 2>/dev/null | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p')
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  local command=${COMP_WORDS[1]}
  case $prev in
    --units) COMPREPLY=($(compgen -W "metric statute nautical" -- "$cur")); return ;;
    --policy) COMPREPLY=($(compgen -W "1 2 3 4" -- "$cur")); return ;;
    --talker) COMPREPLY=($(compgen -W "GP" -- "$cur")); return ;;
    --format) COMPREPLY=($(compgen -W "json csv geonames" -- "$cur")); return ;;
    --encoding) COMPREPLY=($(compgen -W "UTF-8 ISO-8859-1 windows-1252 cp437" -- "$cur")); return ;;
  esac
  # An option that takes a value other than a file: nothing to offer.
  if [[ $prev == --* ]] && "$tool" "$command" --help 2>/dev/null | grep -q -- "^ *$prev [A-Z]"; then
    return
  fi
  if [[ $cur == -* ]]; then
    local options
    options=$("$tool" "$command" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
    return
  fi
  if [[ $command == mkplaces || $command == search ]] && ((COMP_CWORD == 2)); then
    COMPREPLY=($(compgen -W "cities airports" -- "$cur"))
    return
  fi
  [[ $command == search ]] && return
  compopt -o filenames 2>/dev/null
  local kinds
  kinds=$(_terrix_tool_files "$command")
  local IFS=$'\n'
  if [[ -n $kinds ]]; then
    local nocase=""
    shopt -q nocasematch && nocase=1
    shopt -s nocasematch
    COMPREPLY=($(compgen -d -- "$cur"))
    local file
    for file in $(compgen -f -- "$cur"); do
      [[ -f $file && $file == *.@($kinds) ]] && COMPREPLY+=("$file")
    done
    [[ -n $nocase ]] || shopt -u nocasematch
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -F _terrix_tool terrix-tool
