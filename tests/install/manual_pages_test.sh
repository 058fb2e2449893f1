#!/usr/bin/env bash
# The manual pages the build makes: groff reads them without a warning, and
# every command, option and setting that --help names has its entry there:
#   manual_pages_test.sh BUILD SOURCE
set -euo pipefail
build=$1 source_folder=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/test_support.sh"
need groff
make_scratch
terrix=$build/terrix tool=$build/terrix-tool
problems=0
problem() {
  echo "MISSING: $*" >&2
  problems=$((problems + 1))
}

for page in terrix terrix-tool; do
  [[ -f $build/man/$page.1 ]] || fail "the build made no manual page man/$page.1 (is scdoc installed?)"
  warnings=$(groff -ww -z -man "$build/man/$page.1" 2>&1)
  [[ -z $warnings ]] || fail "groff -ww warns of $page.1: $warnings"
  # Plain text, one paragraph a line, no hyphenation: what a reader sees.
  groff -man -Tascii -P-cbou -rLL=2000n -rHY=0 "$build/man/$page.1" 2>/dev/null >"$scratch/$page.txt"
done

# The lines of one subsection (a command's), from its heading to the next.
section_of() {
  awk -v command="$1" '
    /^   [^ ]/ { inside = ($1 == command) }
    /^[^ ]/ { inside = 0 }
    inside' "$scratch/terrix-tool.txt"
}

echo "== terrix-tool(1) against terrix-tool --help and each command's --help"
commands=$("$tool" --help | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p')
[[ -n $commands ]] || fail "terrix-tool --help lists no commands"
for command in $commands; do
  section=$(section_of "$command")
  if [[ -z $section ]]; then
    # An alias has no entry of its own; its page says whose name it is.
    grep -q "$command is another name for it" "$scratch/terrix-tool.txt" || problem "terrix-tool $command: no entry"
    continue
  fi
  help=$("$tool" "$command" --help)
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    [[ $option == --help ]] && continue
    # Each option is explained in a line of its own under the command.
    grep -qE -- "^       $option( |$)" <<<"$section" || problem "terrix-tool $command $option"
  done
  # Each option of --help has its line there too, as the page has it.
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$section" | sort -u); do
    grep -qE -- "^ +$option( |$)" <<<"$help" || problem "terrix-tool $command --help explains no $option"
  done
done

echo "== terrix(1) against terrix --help and the settings the program reads"
help=$("$terrix" --help)
page=$(cat "$scratch/terrix.txt")
while IFS= read -r switch; do
  grep -qE -- "^       ${switch}( |$)" <<<"$page" || problem "terrix(1) has no entry for $switch"
done < <(grep -oE '^  (/[A-Z]|-h, --help|--[a-z-]+)' <<<"$help" | sed 's/^  //')
# Every TERRIX_ setting the sources read (TERRIX_COM with its number).
settings=$(grep -rhoE '"TERRIX_[A-Z0-9_]+' "$source_folder/src" | tr -d '"' | sed 's/^TERRIX_COM$/TERRIX_COM1/' | sort -u)
[[ -n $settings ]] || fail "no TERRIX_ setting found in the sources"
for setting in $settings; do
  [[ $setting == TERRIX_ ]] && continue
  grep -q "$setting" <<<"$help" || problem "terrix --help does not name $setting"
  grep -qE "^       $setting" <<<"$page" || problem "terrix(1) has no entry for $setting"
done
# Each value --help gives a setting is in the page's entry for it.
while IFS= read -r line; do
  setting=${line%%=*}
  values=${line#*=}
  entry=$(grep -E "^       $setting=" <<<"$page" || true)
  for value in ${values//|/ }; do
    [[ $entry == *"$value"* ]] || problem "terrix(1): $setting=$value"
  done
done < <(grep -oE '^  TERRIX_[A-Z_]+=[a-zA-Z|]+' <<<"$help" | sed 's/^  //')
# The back ends of a serial port, as --help lists them.
for value in $(grep -oE '^      [a-zA-Z@:]+' <<<"$help"); do
  grep -qF -- "$value" <<<"$page" || problem "terrix(1) does not say what TERRIX_COMn=$value is"
done

((problems == 0)) || fail "$problems entries missing from the manual pages or --help"
echo "the manual pages cover every command, option and setting of --help"
