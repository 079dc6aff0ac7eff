#!/usr/bin/env bash
# Starts the Veltrix window under Xvfb on a scratch machine and saves a PNG.
#   scripts/screenshot.sh [OUT.png] [PAGE] [WIDTHxHEIGHT] [SKIN]
# SKIN is Default, None, the name of a skin shipped in resources/Skins
# ("Midnight") or a skin file's path on the machine.
# PAGE is a page caption (misc, index, system, cleanup …) or id.
# VELTRIX_SCREENSHOT_ROWS=N fills the machine's lists with N entries each and
# gives it an OEM logo and files a scan finds; VELTRIX_SCREENSHOT_CLICK=NAME
# clicks a control (DScanbutton) before the picture; VELTRIX_SCREENSHOT_POPUP=menu,
# tooltip, message or input shows that pop-up over the window.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshot.png}"
page="${2:-misc}"
size="${3:-692x528}"
skin="${4:-Default}"
if [ ! -x build/dev/tests/gui/veltrix_screenshot ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target veltrix_screenshot -j2
fi
mkdir -p "$(dirname "$out")"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" \
  build/dev/tests/gui/veltrix_screenshot "$out" "$page" "$size" "$skin"
echo "saved $out"
