#!/usr/bin/env bash
# Builds the Debian package from the build tree $1, checks it as Debian's
# tools see it, unpacks it and starts the unpacked program on a folder under
# Xvfb. $2 is the probe library that reports what the window lists.
set -euo pipefail
build=$(cd "$1" && pwd)
probe=$2
export LC_ALL=C.UTF-8

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "== cpack"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 \
  || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$tmp/out/ralvinor_1.1.0_amd64.deb
[ -f "$deb" ] || fail "no $deb: $(ls "$tmp/out")"

echo "== control fields"
[ "$(dpkg-deb -f "$deb" Package)" = ralvinor ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 1.1.0 ] || fail "version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The libraries come from dpkg-shlibdeps, the rest is named by hand.
for p in fonts-wqy-microhei qt6-translations-l10n qt6-qpa-plugins libqt6widgets6 libcurl4; do
  [[ ", $depends," == *", $p"[\ ,]* ]] || fail "Depends lacks $p"
done

echo "== files"
# Every file at its place under /usr, nothing else (no /usr/local, nothing
# of the build tree).
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort >"$tmp/files"
{
  echo ./usr/bin/ralvinor
  echo ./usr/share/applications/example.ralvinor.Ralvinor.desktop
  echo ./usr/share/doc/ralvinor/changelog.gz
  echo ./usr/share/doc/ralvinor/copyright
  for s in 16 22 24 32 48 64 128 256; do echo "./usr/share/icons/hicolor/${s}x$s/apps/ralvinor.png"; done
  echo ./usr/share/icons/hicolor/scalable/apps/ralvinor.svg
  echo ./usr/share/metainfo/example.ralvinor.Ralvinor.metainfo.xml
  echo ./usr/share/kio/servicemenus/ralvinor-servicemenu.desktop
  echo ./usr/share/kservices5/ServiceMenus/ralvinor-servicemenu.desktop
  echo ./usr/share/nemo/actions/ralvinor.nemo_action
  echo ./usr/share/file-manager/actions/ralvinor-action.desktop
  echo ./usr/share/nautilus-python/extensions/ralvinor-nautilus.py
  echo ./usr/share/ralvinor/translations/ralvinor_en.qm
} | sort >"$tmp/expected"
diff -u "$tmp/expected" "$tmp/files" || fail "package files"

root=$tmp/root
dpkg-deb -x "$deb" "$root"
for s in 16 22 24 32 48 64 128 256; do
  file -b "$root/usr/share/icons/hicolor/${s}x$s/apps/ralvinor.png" | grep -q "PNG image data, $s x $s," \
    || fail "icon ${s}x$s"
done
if grep -qF "$build" "$root/usr/bin/ralvinor"; then fail "the program refers to the build tree"; fi

echo "== desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/example.ralvinor.Ralvinor.desktop"
echo "== never the default program for folders"
# The menu entry names no MIME type, so no file type can pick it as its
# program; file managers list it through their own action files.
grep -q '^MimeType=' "$root/usr/share/applications/example.ralvinor.Ralvinor.desktop" \
  && fail "the menu entry declares MIME types"
# What xdg-mime answers for folders, in a home of its own, before and after
# the package's entries join the system's: the answer must not change.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
default_before=$(XDG_DATA_DIRS=/usr/share xdg-mime query default inode/directory || true)
cp -r "$root/usr/share/applications" "$tmp/apps-installed"
update-desktop-database "$tmp/apps-installed"
mkdir -p "$tmp/share"
mv "$tmp/apps-installed" "$tmp/share/applications"
default_after=$(XDG_DATA_DIRS=$tmp/share:/usr/share xdg-mime query default inode/directory || true)
echo "default for folders: '$default_before' before, '$default_after' after"
[ "$default_before" = "$default_after" ] || fail "installing changes the default program for folders"
if grep -q 'example.ralvinor.Ralvinor' "$tmp/share/applications/mimeinfo.cache" 2>/dev/null; then
  fail "the menu entry is listed for a MIME type"
fi
# The file managers' actions start the program on what was selected.
for f in kio/servicemenus/ralvinor-servicemenu.desktop nemo/actions/ralvinor.nemo_action \
         file-manager/actions/ralvinor-action.desktop; do
  grep -q '^Exec=ralvinor %F$' "$root/usr/share/$f" || fail "$f does not pass the selection"
done
python3 -c 'import ast, sys; ast.parse(open(sys.argv[1]).read())' \
  "$root/usr/share/nautilus-python/extensions/ralvinor-nautilus.py" || fail "the Nautilus extension does not parse"

[ -s "$root/usr/share/ralvinor/translations/ralvinor_en.qm" ] || fail "the English texts are not installed"

echo "== appstreamcli"
appstreamcli validate --no-net "$root/usr/share/metainfo/example.ralvinor.Ralvinor.metainfo.xml"
echo "== lintian"
lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"

echo "== the unpacked program"
folder="$tmp/Fotos 2011"
mkdir -p "$folder/sub"
touch "$folder/b.txt" "$folder/A 照片.jpg" "$folder/.hidden"

# An X server of our own: -displayfd lets it take a free display number
# itself, so it cannot collide with another server starting at the same time.
# -noreset: by default the server resets when its last client leaves, and a
# program started while it resets (each run below is a new client) cannot
# connect; on a busy machine that failed one run in two.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=:$(head -n1 "$tmp/display")

# Starts the unpacked program with the given arguments; what the window
# lists goes to $tmp/out.txt, the program's stderr to $tmp/err.txt.
run() {
  env QT_QPA_PLATFORM=xcb LD_PRELOAD="$probe" \
    timeout 60 "$root/usr/bin/ralvinor" "$@" >"$tmp/out.txt" 2>"$tmp/err.txt" \
    || { cat "$tmp/err.txt" "$tmp/xvfb.log"; fail "the program did not end well: ralvinor $*"; }
}
listed="window: Ralvinor
selected: Fotos 2011
row: A 照片.jpg
row: b.txt"

run "$folder"
diff -u <(echo "$listed") "$tmp/out.txt" || fail "a folder path"
if grep -q '^ralvinor:' "$tmp/err.txt"; then cat "$tmp/err.txt"; fail "complaint about a good folder"; fi

run "file://${folder// /%20}/b.txt"
diff -u <(printf 'window: Ralvinor\nselected: Fotos 2011\nrow: b.txt\n') "$tmp/out.txt" \
  || fail "a file:// URL of a file in the folder: that file alone"

# What the file managers' actions pass (%F): the chosen files, alone in their folder.
run "$folder/b.txt" "$folder/A 照片.jpg"
diff -u <(echo "$listed") "$tmp/out.txt" || fail "the chosen files of a folder"
if grep -q '^ralvinor:' "$tmp/err.txt"; then cat "$tmp/err.txt"; fail "complaint about good files"; fi

run "$tmp/missing"
diff -u <(printf 'window: Ralvinor\nselected: \n') "$tmp/out.txt" || fail "a missing folder"
[ "$(grep -c '^ralvinor:' "$tmp/err.txt")" = 1 ] || { cat "$tmp/err.txt"; fail "one line on stderr"; }
echo "package checks passed"
