#!/usr/bin/env bash
# Builds the libFuzzer programs (the `fuzz` preset) and runs each for a
# bounded time.
#   scripts/fuzz.sh [SECONDS_PER_PROGRAM] [NAME...]   (default 60 s; every program)
# NAME is a program without its fuzz_ prefix (hive_reader, pe_icons …).
# Corpora grow in build/fuzz/corpus/NAME, seeded from the fixtures and
# fuzz/seeds; an input that crashes, hangs or trips a sanitizer is kept in
# build/fuzz/artifacts/NAME/ and the script fails. Such an input goes into
# fuzz/regressions/NAME/, which the normal tests replay.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD/..}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

out=build/fuzz
fixtures=tests/fixtures
wine_pe=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

# Small seeds fuzz faster than whole hives: each fixture hive is cut into
# pieces of a few keys, every piece with the hive's header lines.
seed_hives() {
  local dir="$1"
  mkdir -p "$dir"
  for hive in "$fixtures"/wine-8.0-prefix/*.reg; do
    [ -f "$hive" ] || continue
    awk -v dir="$dir" -v base="$(basename "$hive" .reg)" -v per=6 '
      !started && /^\[/ { started = 1 }
      !started { header = header $0 "\n"; next }
      /^\[/ { if (keys % per == 0) { if (file) close(file); file = sprintf("%s/%s-%05d.reg", dir, base, keys / per); printf "%s", header > file }
              keys++ }
      { print > file }
    ' "$hive"
  done
}

seeds_of() {
  local name="$1" dir="$out/seeds/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  case "$name" in
    hive_reader) seed_hives "$dir" ;;
    hive_writer) printf '\x02\x03a\x00b\x00\x01\x01\x02v\x00\x01\x04\x01\x02\x03\x04' > "$dir/one-value" ;;
    pe_icons)
      for f in write.exe winver.exe control.exe irprops.cpl; do
        [ -f "$wine_pe/$f" ] && cp "$wine_pe/$f" "$dir/"
      done ;;
    shell_link) cp tests/machine/routines/data/*.lnk "$dir/" ;;
  esac
  [ -d "fuzz/seeds/$name" ] && cp fuzz/seeds/"$name"/* "$dir/"
  [ -d "fuzz/regressions/$name" ] && cp fuzz/regressions/"$name"/* "$dir/"
  echo "$dir"
}

if (($#)); then
  names=("$@")
else
  names=()
  for bin in "$out"/fuzz/fuzz_*; do names+=("$(basename "$bin" | sed 's/^fuzz_//')"); done
fi

failed=()
for name in "${names[@]}"; do
  bin="$out/fuzz/fuzz_$name"
  corpus="$out/corpus/$name"
  artifacts="$out/artifacts/$name"
  mkdir -p "$corpus" "$artifacts" "$out/logs"
  seeds="$(seeds_of "$name")"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" -print_final_stats=1)
  [ -f "fuzz/dictionaries/$name.dict" ] && options+=(-dict="fuzz/dictionaries/$name.dict")
  log="$out/logs/$name.log"
  printf '%-12s %4ss ... ' "$name" "$seconds"
  if "$bin" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1; then
    echo "ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, $(find "$corpus" -type f | wc -l) in corpus)"
  else
    echo "FAILED (log: $log; input in $artifacts/)"
    grep -m5 -E 'ERROR|SUMMARY|CheckFailed|what\(\)' "$log" || tail -20 "$log"
    failed+=("$name")
  fi
done
if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
