#!/bin/bash
# Disk Cleanup's scan against GNU find on the same generated tree, same run,
# caches warm. Prints both times, the ratio, and veltrix-cli's peak memory.
#   bench/disk_cleanup_scan.sh BUILD_DIR [WORK_DIR]
# Tree: 20,000 folders (20 x 20 x 50), 10 files each = 200,000 files, a fixed
# seed, a few hundred names matching the 33 built-in masks. A second tree
# with 100,000 matching files measures rows reaching the result list.
set -euo pipefail
build=${1:?build folder, e.g. build/ci}
work=${2:-$(mktemp -d)}
cli=$(realpath "$build/src/cli/veltrix-cli")
masks=('*.~*' '~*.*' '*.?~?' '*.---' '*.tmp' '*.temp' '*._mp' '*.old' '*.bak' '*.syd' '*.chk' '*.gid' '*.dmp'
       'mscreate.dir' 'system.1st' 'suhdlog.dat' 'scandisk.log' 'twain???.mtx' 'modemdet.txt' 'iebak.dat'
       'file_id.diz' 'ffastun.*' '*__ofidx*.*' 'chklist.*' '0*.nch' '*.___' '*._dd' '*.^' '*.wbk' '*.db$'
       '*.?$?' '*.$db' '*.$$$')

make_tree() {  # folder, how many of each 1000 files match
  python3 - "$1" "$2" <<'PY'
import os, random, sys
root, per_mille = sys.argv[1], int(sys.argv[2])
random.seed(20261214)
junk = ["a.tmp", "b.bak", "~c.doc", "d.old", "e.chk", "f.dmp", "file_id.diz", "g.$$$", "h.wbk", "i._mp"]
plain = [".txt", ".c", ".h", ".png", ".dll", ".exe", ".html", ".ini"]
n = 0
for a in range(20):
    for b in range(20):
        for c in range(50):
            d = os.path.join(root, f"d{a}", f"e{b}", f"f{c}")
            os.makedirs(d)
            for i in range(10):
                n += 1
                if random.randrange(1000) < per_mille:
                    name = f"{n}{random.choice(junk)}"
                else:
                    name = f"file{n}{random.choice(plain)}"
                open(os.path.join(d, name), "w").close()
PY
}

machine=$work/machine
mkdir -p "$work"
if [ ! -d "$machine/drive_c/tree" ]; then
  "$cli" --machine "$machine" -e 'dump DScanbutton' >/dev/null
  make_tree "$machine/drive_c/tree" 2        # ~400 matches
  make_tree "$machine/drive_c/many" 500      # ~100,000 matches
fi

find_args=()
for m in "${masks[@]}"; do find_args+=(-iname "$m" -o); done
unset 'find_args[${#find_args[@]}-1]'

scan() {  # location
  printf 'show diskclean\nset DCheckBox1 on\nset DEdit1 %s\nclick DScanbutton\nwait\ndump DirLabel\n' "$1" |
    /usr/bin/time -f "%e %M" "$cli" --machine "$machine" - 2>"$work/time" | grep -o '[0-9]* folder(s)[^"]*'
  cat "$work/time"
}

# Warm the caches.
find "$machine/drive_c/tree" \( "${find_args[@]}" \) -type f >/dev/null
scan 'C:\tree' >/dev/null

start=$(date +%s.%N)
matches=$(find "$machine/drive_c/tree" \( "${find_args[@]}" \) -type f | wc -l)
find_time=$(echo "$(date +%s.%N) - $start" | bc)
result=$(scan 'C:\tree')
read -r cli_time cli_kb <<<"$(tail -1 <<<"$result")"
echo "tree: 200000 files in 20000 folders, find matches: $matches"
echo "veltrix-cli: $(head -1 <<<"$result")"
printf 'find %.3f s, veltrix-cli %.3f s, ratio %.2f, veltrix-cli peak %d MB\n' "$find_time" "$cli_time" \
  "$(echo "$cli_time / $find_time" | bc -l)" "$((cli_kb / 1024))"

result=$(scan 'C:\many')
read -r cli_time cli_kb <<<"$(tail -1 <<<"$result")"
echo "many matches: $(head -1 <<<"$result"); veltrix-cli ${cli_time} s, peak $((cli_kb / 1024)) MB"
