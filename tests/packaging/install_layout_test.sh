#!/usr/bin/env bash
# `cmake --install` into a staging folder: every file where the desktop looks
# for it, the desktop entry and metainfo pass their validators, the man pages
# render cleanly and bash completes statements, pages and options.
#   install_layout_test.sh BUILD_DIR
set -euo pipefail
build="$1"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$stage/usr" >/dev/null
usr="$stage/usr"
id=org.example.veltrix
for f in bin/veltrix bin/veltrix-cli \
         share/veltrix/resources/Help/index.html share/veltrix/resources/Help/misc.html \
         share/veltrix/resources/readme.txt share/veltrix/resources/License.txt \
         share/veltrix/resources/Skins/readme.txt share/veltrix/resources/Skins/Daylight.skn \
         share/veltrix/resources/Skins/Midnight.skn "share/veltrix/resources/Skins/High Contrast.skn" \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg \
         share/man/man1/veltrix.1.gz share/man/man1/veltrix-cli.1.gz \
         share/bash-completion/completions/veltrix-cli share/doc/veltrix/copyright; do
  [ -e "$usr/$f" ] || fail "$f is not installed"
done
[ -x "$usr/bin/veltrix" ] && [ -x "$usr/bin/veltrix-cli" ] || fail "the programs are not executable"

# Each PNG is the size its folder says (width and height at bytes 16-23).
for size in 16 22 24 32 48 64 128 256; do
  png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [ "$w $h" = "$size $size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate: $(appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$id.metainfo.xml")"
grep -qx "Exec=veltrix" "$usr/share/applications/$id.desktop" || fail "the desktop entry does not start veltrix"
grep -qx "Icon=$id" "$usr/share/applications/$id.desktop" || fail "the desktop entry names another icon"

for page in veltrix veltrix-cli; do
  warnings="$(MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done
cli_man="$(MANWIDTH=200 man -l "$usr/share/man/man1/veltrix-cli.1.gz" 2>/dev/null)"
for word in --list-machines --machine "show PAGE" diskclean "Start-Up Manager" EXAMPLES; do
  grep -qF -- "$word" <<<"$cli_man" || fail "veltrix-cli.1 lacks $word"
done

# Completion, with the installed veltrix-cli first on PATH.
complete_words() {
  PATH="$usr/bin:$PATH" bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _veltrix_cli; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$usr/share/bash-completion/completions/veltrix-cli" veltrix-cli "$@"
}
[ "$(complete_words --li)" = "--list-machines" ] || fail "completion of --li: $(complete_words --li)"
[ "$(complete_words -e "'show m")" = "$(printf "'show misc\n'show mp")" ] || fail "completion of show m: $(complete_words -e "'show m")"
[ "$(complete_words -e "show misc; dum")" = "show misc; dump" ] || fail "completion of dum: $(complete_words -e "show misc; dum")"
echo "install layout: all files in place and valid"
