#!/usr/bin/env bash
# The bash completion of terrix-tool completes its commands, each command's
# options as its --help lists them, and the kinds of file each takes:
#   completion_test.sh BUILD SOURCE
set -euo pipefail
build=$1 source_folder=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/test_support.sh"
make_scratch
export PATH="$build:$PATH"
# shellcheck disable=SC1091
source "$source_folder/packaging/terrix-tool.bash"

# What completing the last word of the line offers, sorted, one a line.
complete_line() {
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _terrix_tool || true
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
  local line=$1 wanted=$2 got
  got=$(complete_line "$line" | tr '\n' ' ' | sed 's/ $//')
  [[ $got == "$wanted" ]] || fail "completing '$line' offers '$got', not '$wanted'"
}

cd "$scratch"
mkdir maps
touch scan.tif photo.PNG notes.txt trip.LOG track.gpx CITIES.DAT
expect "terrix-tool mk" "mklog mkmap mkplaces mkworld"
expect "terrix-tool ma" "make-icon make-logo make-trip"
expect "terrix-tool mkmap --ke" "--keep-pixels"
expect "terrix-tool mkplaces --enc" "--encoding"
expect "terrix-tool decode --units " "metric nautical statute"
expect "terrix-tool decode --policy " "1 2 3 4"
expect "terrix-tool search " "airports cities"
# The files each command takes, whatever their letter case, and folders.
expect "terrix-tool mkmap " "maps photo.PNG scan.tif"
expect "terrix-tool log2gpx " "maps track.gpx trip.LOG"
expect "terrix-tool mkplaces cities " "CITIES.DAT maps notes.txt"
# A value that is no file: nothing to offer.
expect "terrix-tool mkmap scan.tif OUT.CGA --title " ""
echo "bash completion completes commands, options and file kinds"
