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
if "$wine64" "$cli" --machine "$scratch" -e 'show misc' >/dev/null 2>&1; then
  echo "test-windows: veltrix-cli.exe accepted --machine" >&2
  exit 1
fi
echo "test-windows: all passed"
