#!/usr/bin/env bash
# cmake --install into a DESTDIR, the tree moved to another folder, then run
# from there with the source and build folders hidden:
#   installed_tree_test.sh BUILD SOURCE VERSION
set -euo pipefail
build=$1 source_folder=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/test_support.sh"
need Xvfb man
make_scratch

echo "== cmake --install with DESTDIR and --prefix"
DESTDIR=$scratch/stage cmake --install "$build" --prefix /opt/terrix-test --strip >"$scratch/install.txt" ||
  fail "cmake --install failed: $(cat "$scratch/install.txt")"
for part in bin/terrix bin/terrix-tool libexec/terrix/terrix-tool-formats libexec/terrix/terrix-window.so \
  share/terrix/demo/BALTIC.CGA share/terrix/demo/TERRIX.HLP share/doc/terrix/README.md \
  share/doc/terrix/copyright share/man/man1/terrix.1.gz share/man/man1/terrix-tool.1.gz \
  share/bash-completion/completions/terrix-tool share/zsh/vendor-completions/_terrix-tool \
  share/applications/terrix.desktop share/icons/hicolor/scalable/apps/terrix.svg \
  share/icons/hicolor/256x256/apps/terrix.png; do
  [[ -e $scratch/stage/opt/terrix-test/$part ]] || fail "cmake --install put no $part"
done
mv "$scratch/stage/opt/terrix-test" "$scratch/moved"

echo "== nothing installed names the source or build folder"
if grep -rlF -e "$build" -e "$source_folder" "$scratch/moved"; then
  fail "the files above name the build folder $build or the source folder $source_folder"
fi

# The checks run from a copy: the test's own folder is hidden with the sources.
cp "$here/check_installed_tree.sh" "$here/test_support.sh" "$scratch/"
run_hidden "$build $source_folder" bash "$scratch/check_installed_tree.sh" "$scratch/moved" "$scratch" "$version"
