#!/usr/bin/env bash
# Cross-builds Veltrix for Windows with MinGW-w64 and runs the Windows test
# binaries under wine64 in a fresh, throw-away Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."

wine64=${VELTRIX_WINE64:-/usr/lib/wine/wine64}
[ -x "$wine64" ] || wine64=$(command -v wine64 || true)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
for tool in x86_64-w64-mingw32-g++-posix "$wine64" "$wineserver"; do
  if [ -z "$tool" ] || ! command -v "$tool" >/dev/null; then
    echo "test-windows: missing ${tool:-wine64}; run scripts/setup.sh" >&2
    exit 1
  fi
done

cmake --preset mingw
cmake --build --preset mingw

scratch=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-wine.XXXXXX")
export WINEPREFIX="$scratch/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

echo "test-windows: making a Wine prefix in $WINEPREFIX"
if command -v wineboot >/dev/null; then
  wineboot -i
else
  "$wine64" wineboot.exe -i
fi

ctest --preset mingw

# veltrix-cli.exe changes Wine's registry for real: apply the Miscellaneous
# page, then Wine's own reg.exe must see the value; --machine is refused.
echo "test-windows: veltrix-cli.exe applies the Miscellaneous page"
cli=build/mingw/src/cli/veltrix-cli.exe
out=$("$wine64" "$cli" -e 'show misc; set CheckBox11 on; command apply')
echo "$out"
grep -q '"text":"Changes applied successfully."' <<<"$out"
query=$("$wine64" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Policies\Explorer' /v NoFileMenu)
echo "$query"
grep -Eq 'NoFileMenu[[:space:]]+REG_DWORD[[:space:]]+0x1' <<<"$query"
# A 32-bit installer registers in the registry's 32-bit view: the Uninstaller
# lists its entry, and a Start-Up row put in that view is found there by
# Wine's reg.exe, not in the native view.
echo "test-windows: veltrix-cli.exe works in the 32-bit registry view"
run='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
"$wine64" reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltrix32' /v DisplayName \
  /d 'Veltrix 32-bit' /f /reg:32 >/dev/null
out=$("$wine64" "$cli" -e 'show uninstaller; dump ListBox2; show startup; click BitBtn14; set Ledit16 Veltrix32;
  set Ledit17 C:\v32.exe; set ComboBox3 All Users (32-bit) - Run; command apply')
echo "$out"
grep -q '"Veltrix 32-bit"' <<<"$out"
grep -q '"text":"Changes applied successfully."' <<<"$out"
query=$("$wine64" reg query "$run" /v Veltrix32 /reg:32)
echo "$query"
grep -Eq 'Veltrix32[[:space:]]+REG_SZ[[:space:]]+C:\\v32\.exe' <<<"$query"
if "$wine64" reg query "$run" /v Veltrix32 >/dev/null 2>&1; then
  echo "test-windows: the 32-bit Start-Up row landed in the native view" >&2
  exit 1
fi
if "$wine64" "$cli" --machine "$scratch" -e 'show misc' >/dev/null 2>&1; then
  echo "test-windows: veltrix-cli.exe accepted --machine" >&2
  exit 1
fi
echo "test-windows: all passed"
