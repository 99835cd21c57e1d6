#!/usr/bin/env bash
# The window's figures under wine (64-bit build), driven by explorer_driver --times:
#   - opening an archive of 100,000 entries until the list shows them all, against
#     starting the window with an archive of one entry;
#   - Export all (with textures, as the window exports by default) and Verify from the
#     window, from the command to the end of the work (Verify: to its result dialog, and
#     that dialog closed), against ldkit.exe export --textures and ldkit.exe verify
#     --textures of the same archive under wine, whose times include starting the program
#     (told alone beside them).
# Each run alternates the window and ldkit, the one and the other going first in turn, so
# that the load of the moment falls on both. Medians of $runs runs after a first one, with
# their range.
#   bench/window_bench.sh <archive LINKDATA_A_ENG.BIN> <work dir> <runs>
set -euo pipefail
archive=$(realpath "$1")  # copied: the benchmark changes nothing of it
work=$(mkdir -p "$2" && realpath "$2")
runs=$3
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib/common.sh"
source "$repo/scripts/lib/gui.sh"
win64=$repo/build/win64/bin
cd "$work"
start_display
trap 'wineserver -k 2>/dev/null || true; stop_display' EXIT
make_gui_prefix win64 "$work/gui-prefix"
winpath() { winepath -w "$1" 2>/dev/null; }

# 100,000 entries, every other one compressed, whose length fields the listing reads.
python3 - wide/LINKDATA_W_ENG.BIN one/LINKDATA_W_ENG.BIN <<'PY'
import os, struct, sys
for path, count in ((sys.argv[1], 100000), (sys.argv[2], 1)):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    table_end = 16 + 16 * count
    data_block = (table_end + 2047) // 2048
    records = b"".join(struct.pack("<qII", data_block, 64, 100 if entry % 2 else 0) for entry in range(count))
    with open(path, "wb") as out:
        out.write(struct.pack("<IIII", 0x00102A49, count, 2048, 0) + records)
        out.write(bytes(data_block * 2048 - table_end) + struct.pack("<I", 100) + bytes(2044))
PY

# median <numbers...>
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
# step_ms <driver output> <step prefix>: the milliseconds of the first such step
step_ms() { sed -nE "s/^ok ([0-9]+) ms: $2.*/\\1/p" <<<"$1" | head -1; }
drive() {  # drive <script lines...>: runs them, fails on a failing step
  printf '%s\n' "$@" >steps.txt
  local output
  output=$(wine "$win64/explorer_driver.exe" --times "$(winpath "$work/steps.txt")" 2>/dev/null) ||
    { echo "$output" | grep FAIL >&2; return 1; }
  echo "$output"
}
ms_of() {  # ms_of <command...>: its wall time in milliseconds
  local start
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 </dev/null
  echo $((($(date +%s%N) - start) / 1000000))
}

open_wide=() open_one=() window_export=() window_verify=() kit_export=() kit_verify=() kit_start=()
explorer=$(winpath "$win64/ldexplorer.exe")
mkdir -p bench && cp "$archive" bench/LINKDATA_A_ENG.BIN
entries=$(python3 -c 'import struct,sys; print(struct.unpack("<4I", open(sys.argv[1],"rb").read(16))[1])' bench/LINKDATA_A_ENG.BIN)
# The window's export and verify, timed from the command, once the list shows the archive.
window_round() {
  rm -rf bench/Extracted bench/Import && sync
  out=$(drive "launch $explorer $(winpath "$work/bench/LINKDATA_A_ENG.BIN")" "rows $entries" "command export-all" \
    "idle 900" "command verify" "dialog 900 checked" "close 60")
  export_ms=$(($(step_ms "$out" "command export-all") + $(step_ms "$out" idle)))
  verify_ms=$(($(step_ms "$out" "command verify") + $(step_ms "$out" dialog)))
}
kit_round() {
  rm -rf bench/Extracted bench/Import && sync
  kit_export_ms=$(cd bench && ms_of wine "$win64/ldkit.exe" export 3 --textures)
  kit_verify_ms=$(cd bench && ms_of wine "$win64/ldkit.exe" verify 3 --textures)
  kit_start_ms=$(cd bench && ms_of wine "$win64/ldkit.exe" --help)
}
for ((i = 0; i <= runs; i++)); do
  out=$(drive "launch $explorer $(winpath "$work/one/LINKDATA_W_ENG.BIN")" "rows 1" "command english" "close 20")
  one=$(($(step_ms "$out" launch) + $(step_ms "$out" rows)))
  out=$(drive "launch $explorer $(winpath "$work/wide/LINKDATA_W_ENG.BIN")" "rows 100000" "close 20")
  wide=$(($(step_ms "$out" launch) + $(step_ms "$out" rows)))
  if ((i % 2 == 0)); then window_round && kit_round; else kit_round && window_round; fi
  echo "   run $i (load $(cut -d' ' -f1 /proc/loadavg)): open 100,000 entries ${wide} ms (one entry ${one} ms);" \
       "export: window ${export_ms} ms, ldkit.exe ${kit_export_ms} ms; verify: window ${verify_ms} ms," \
       "ldkit.exe ${kit_verify_ms} ms; ldkit.exe's start ${kit_start_ms} ms"
  [ "$i" -eq 0 ] && continue  # the first run warms the prefix and the page cache
  open_wide+=("$wide") open_one+=("$one") window_export+=("$export_ms") window_verify+=("$verify_ms")
  kit_export+=("$kit_export_ms") kit_verify+=("$kit_verify_ms") kit_start+=("$kit_start_ms")
done
rm -rf bench/Extracted bench/Import
# spread <numbers...>: "median (lowest-highest)" in seconds
spread() {
  local sorted
  sorted=$(printf '%s\n' "$@" | sort -n)
  printf '%s (%s-%s)' "$(median "$@")" "$(head -1 <<<"$sorted")" "$(tail -1 <<<"$sorted")"
}
python3 - "$(median "${open_wide[@]}")" "$(median "${open_one[@]}")" "$(median "${window_export[@]}")" \
  "$(median "${kit_export[@]}")" "$(median "${window_verify[@]}")" "$(median "${kit_verify[@]}")" \
  "$(median "${kit_start[@]}")" <<'PY'
import sys
wide, one, wexport, kexport, wverify, kverify, kstart = (float(x) / 1000 for x in sys.argv[1:])
print(f"window summary (medians): open 100,000 entries {wide:.2f} s from launch (one entry {one:.2f} s; "
      f"target 1 s) | export {wexport:.2f} s against ldkit.exe export --textures {kexport:.2f} s "
      f"({wexport / kexport:.2f}x, target 1.1) | verify {wverify:.2f} s against "
      f"ldkit.exe verify --textures {kverify:.2f} s ({wverify / kverify:.2f}x, target 1.1) | "
      f"ldkit.exe's start {kstart:.2f} s")
PY
echo "   ranges in ms: window export $(spread "${window_export[@]}"), ldkit.exe export $(spread "${kit_export[@]}");" \
     "window verify $(spread "${window_verify[@]}"), ldkit.exe verify $(spread "${kit_verify[@]}")"
