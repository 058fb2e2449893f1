#!/usr/bin/env bash
# The Debian package: cpack makes terrix_VERSION_ARCH.deb, lintian finds no
# error in it, and its contents, unpacked into a scratch root (dpkg -x, never
# onto this machine), run with the source and build folders hidden:
#   package_test.sh BUILD SOURCE VERSION
set -euo pipefail
build=$1 source_folder=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/test_support.sh"
need cpack dpkg-deb dpkg-shlibdeps lintian Xvfb man
make_scratch

echo "== cpack"
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >cpack.txt 2>&1) ||
  fail "cpack failed: $(cat "$scratch/cpack.txt")"
deb=$scratch/package/terrix_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "cpack made no $deb: $(ls "$scratch/package")"

echo "== its control fields"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The libraries the programs and the window module link, found by
# dpkg-shlibdeps, and the console font the screen is drawn with.
for package in console-setup-linux libsdl2 libgdal libicu libpng libstdc++6; do
  [[ $depends == *"$package"* ]] || fail "the package does not depend on $package"
done
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "the package's version is not $version"

echo "== lintian"
lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1 || true
grep -v "running with root privileges" "$scratch/lintian.txt" || true
if grep -q "^E: " "$scratch/lintian.txt"; then
  fail "lintian finds errors in the package"
fi
# The one warning left is the PC character set of the place databases, which
# the program reads as the DOS program did (README, "The Debian package").
if grep "^W: " "$scratch/lintian.txt" | grep -v "national-encoding \[usr/share/terrix/demo/[A-Z]*.DAT\]"; then
  fail "lintian gives a new warning: mend it, or say in the README why it stays"
fi

echo "== unpacked into a scratch root"
dpkg-deb -x "$deb" "$scratch/root"
if grep -rlF -e "$build" -e "$source_folder" "$scratch/root"; then
  fail "the files above name the build folder $build or the source folder $source_folder"
fi
cp "$here/check_installed_tree.sh" "$here/test_support.sh" "$scratch/"
run_hidden "$build $source_folder" bash "$scratch/check_installed_tree.sh" "$scratch/root/usr" "$scratch" "$version"
