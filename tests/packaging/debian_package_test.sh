#!/usr/bin/env bash
# The .deb: built by CPack, its dependencies worked out by dpkg-shlibdeps,
# extracted into a staging root (never installed into this system), and both
# programs run from there, finding their resources in the installed layout.
#   debian_package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
gui=""
cleanup() {
  if [ -n "$gui" ]; then
    kill "$gui" 2>/dev/null || true
    wait "$gui" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack"
}
deb="$(ls "$work"/out/veltrix_*.deb)"
[ "$(dpkg-deb -f "$deb" Package)" = veltrix ] || fail "the package is not named veltrix"
depends="$(dpkg-deb -f "$deb" Depends)"
# dpkg-shlibdeps names the libraries' packages with their minimum versions.
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6 libglib2.0-0 libfontconfig1; do
  grep -Eq "(^|, )${lib//+/\\+} \(>= [^)]+\)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
# A mark only the staged resources carry: a machine that gets it took its
# files from the installed layout.
mark="staged resources $$"
echo "$mark" >>"$root/usr/share/veltrix/resources/readme.txt"
program_folder=".local/share/veltrix/machine/drive_c/Program Files/Veltrix"

export WINEPREFIX= XDG_DATA_HOME=
[ "$("$root/usr/bin/veltrix-cli" --version)" = "veltrix-cli $(dpkg-deb -f "$deb" Version)" ] || fail "--version"
# The program folder is filled when first looked into: F1 looks for the page's help.
HOME="$work/cli-home" "$root/usr/bin/veltrix-cli" --dry-launch -e 'show misc; dump CheckBox16; command help' >"$work/cli.out" ||
  fail "veltrix-cli did not run: $(cat "$work/cli.out")"
grep -q '"event":"dump"' "$work/cli.out" || fail "veltrix-cli printed no dump"
grep -qF "$mark" "$work/cli-home/$program_folder/readme.txt" || fail "veltrix-cli did not use the installed resources"

# The window looks into the folder when it loads the skin the user chose.
HOME="$work/gui-home" "$root/usr/bin/veltrix-cli" -e 'show misc' >/dev/null || fail "veltrix-cli made no machine"
[ ! -e "$work/gui-home/$program_folder" ] || fail "the program folder was filled before anything looked into it"
sed -i 's/^"SkinFile"=""$/"SkinFile"="C:\\\\Program Files\\\\Veltrix\\\\Skins\\\\Midnight.skn"/' \
  "$work/gui-home/.local/share/veltrix/machine/user.reg"
grep -q '^"SkinFile"="C:' "$work/gui-home/.local/share/veltrix/machine/user.reg" || fail "no skin chosen"
HOME="$work/gui-home" QT_QPA_PLATFORM=offscreen "$root/usr/bin/veltrix" >"$work/gui.log" 2>&1 &
gui=$!
for _ in $(seq 100); do
  grep -qsF "$mark" "$work/gui-home/$program_folder/readme.txt" && break
  kill -0 "$gui" 2>/dev/null || fail "veltrix ended: $(cat "$work/gui.log")"
  sleep 0.2
done
grep -qsF "$mark" "$work/gui-home/$program_folder/readme.txt" || fail "veltrix did not use the installed resources"
kill -0 "$gui" 2>/dev/null || fail "veltrix ended: $(cat "$work/gui.log")"
echo "debian package: $(basename "$deb") depends on $depends"
