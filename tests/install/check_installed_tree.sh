#!/usr/bin/env bash
# Runs an installed TERRIX as a user would, from wherever its tree was put:
#   check_installed_tree.sh PREFIX SCRATCH VERSION
# PREFIX holds bin/, libexec/terrix/ and share/; SCRATCH is a folder for the
# runs' files. Run with the source and build folders hidden (run_hidden), so
# that whatever works here works from the installed tree alone.
set -euo pipefail
prefix=$1 scratch=$2 version=$3
source "$(dirname "$0")/test_support.sh"
terrix=$prefix/bin/terrix
tool=$prefix/bin/terrix-tool
export PATH="$prefix/bin:$PATH"
export HOME=$scratch/home
unset XDG_DATA_HOME
mkdir -p "$HOME"

echo "== terrix --version, --help"
[[ "$("$terrix" --version)" == "terrix $version" ]] || fail "terrix --version: $("$terrix" --version)"
help=$("$terrix" --help)
grep -qF "The README tells all of it: $prefix/share/doc/terrix/README.md" <<<"$help" ||
  fail "terrix --help does not name the installed README: $(tail -1 <<<"$help")"

# One run to its end through menu 6 (exit).
printf '6' >"$scratch/exit-keys.txt"
# Starts terrix in the folder given with the exit keys, the rest of the
# environment and arguments as given; its output in FOLDER/out.txt, err.txt.
run_terrix() {
  local folder=$1
  shift
  (cd "$folder" && env TERRIX_CLOCK=virtual TERRIX_KEYS="$scratch/exit-keys.txt" "$@" >out.txt 2>err.txt) ||
    fail "terrix $* in $folder ended with status $?: $(cat "$folder/err.txt")"
  [[ "$(head -1 "$folder/out.txt")" == "Thank you for using TERRIX..." ]] ||
    fail "terrix $* did not end through exit: $(cat "$folder/out.txt" "$folder/err.txt")"
}

echo "== a headless start in an empty folder"
mkdir "$scratch/empty"
run_terrix "$scratch/empty" TERRIX_VIDEO=headless "$terrix" /N

echo "== a window, and full screen, under Xvfb"
# The server takes a display number nobody uses and says which.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display.txt" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; chmod -R u+w "$scratch" 2>/dev/null' EXIT
for _ in $(seq 200); do [[ -s $scratch/display.txt ]] && break; sleep 0.05; done
[[ -s $scratch/display.txt ]] || fail "Xvfb gave no display"
display=":$(head -1 "$scratch/display.txt")"
for video in window fullscreen; do
  mkdir "$scratch/$video"
  run_terrix "$scratch/$video" DISPLAY="$display" TERRIX_VIDEO=$video "$terrix" /N
  if grep -q "no window\|running headless" "$scratch/$video/err.txt"; then
    fail "TERRIX_VIDEO=$video opened no window: $(cat "$scratch/$video/err.txt")"
  fi
done

echo "== the desktop entry's command: the user's own folder, made on first start"
desktop=$prefix/share/applications/terrix.desktop
[[ -f $desktop ]] || fail "no desktop entry at $desktop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate finds fault with $desktop"
fi
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -1)
mkdir "$scratch/menu"
# shellcheck disable=SC2086
run_terrix "$scratch/menu" DISPLAY="$display" $exec_line /N
user=$HOME/.local/share/terrix
[[ -f $user/TERRIX.HLP && -f $user/LOGO.SYS ]] || fail "the desktop entry's run made no user folder with the help and logo"

echo "== terrix --demo: the demo folder copied once, changed files kept"
demo_exec=$(sed -n '/^\[Desktop Action Demo\]/,/^\[/s/^Exec=//p' "$desktop")
[[ $demo_exec == "terrix --demo" ]] || fail "the desktop action Demo runs '$demo_exec'"
run_terrix "$scratch/menu" TERRIX_VIDEO=headless "$terrix" --demo /N
cmp "$prefix/share/terrix/demo/BALTIC.CGA" "$user/demo/BALTIC.CGA" || fail "--demo did not copy the demo map"
echo "MY OWN MACRO" >"$user/demo/BALTIC.INI"
rm "$user/demo/WORLD.DAT"
run_terrix "$scratch/menu" TERRIX_VIDEO=headless "$terrix" --demo /N
[[ "$(cat "$user/demo/BALTIC.INI")" == "MY OWN MACRO" ]] || fail "--demo overwrote a demo file the user changed"
[[ -f $user/demo/WORLD.DAT ]] || fail "--demo did not bring back a demo file that was missing"
# It started in the demo folder: the start-up offered the demo's macro files.
(cd "$scratch" && printf '\\e6' >macro-keys.txt &&
  TERRIX_VIDEO=headless TERRIX_CLOCK=virtual TERRIX_KEYS=macro-keys.txt TERRIX_TRACE=demo-trace.txt \
    "$terrix" --demo >/dev/null 2>&1) || fail "terrix --demo with the macro offer did not end through exit"
grep -q "BALTIC.INI" "$scratch/demo-trace.txt" || fail "terrix --demo did not start in the demo folder"

echo "== terrix-tool mkmap and search"
grep -q "^  mkmap " <<<"$("$tool" --help)" || fail "terrix-tool --help does not list mkmap: terrix-tool-formats not found"
"$tool" make-icon "$scratch/icon.svg" "$scratch/icon.png"
(cd "$scratch" && "$tool" mkmap icon.png ICON.CGA --bounds 8,54,9,55 2>mkmap-err.txt) ||
  fail "terrix-tool mkmap failed: $(cat "$scratch/mkmap-err.txt")"
[[ -s $scratch/ICON.CGA && -s $scratch/ICON.RES ]] || fail "terrix-tool mkmap wrote no map and calibration"
cp -r "$prefix/share/terrix/demo" "$scratch/search"
chmod -R u+w "$scratch/search"
(cd "$scratch/search" && "$tool" search cities COPENHAG 3 >found.txt) || fail "terrix-tool search failed"
grep -q "Copenhagen" "$scratch/search/found.txt" || fail "terrix-tool search found no Copenhagen: $(cat "$scratch/search/found.txt")"

echo "== the manual pages"
for page in terrix terrix-tool; do
  file=$prefix/share/man/man1/$page.1.gz
  [[ -f $file ]] || fail "no manual page $file"
  grep -q "^$page(1)" <<<"$(MANWIDTH=80 man -l "$file" 2>/dev/null)" || fail "man -l $file does not show $page(1)"
done

echo "== bash completion"
[[ -f $prefix/share/bash-completion/completions/terrix-tool ]] || fail "no bash completion installed"
echo "the installed tree works from $prefix"
