#!/usr/bin/env bash
# The window's tests for one Windows build: ldexplorer under wine on a virtual desktop,
# driven from another process by explorer_driver (same build), its exported files
# compared with ldporter's, damaged archives opened, screenshots kept for a person.
#   tests/gui/gui_test.sh <win64|win32> <ldexplorer.exe> <explorer_driver.exe> <native bin dir> <out dir>
# DISPLAY must name a running X server. Prints the driver's steps, then the file checks;
# fails when any of them does. Screenshots go to <out dir>/shots.
set -uo pipefail
arch=$1 explorer=$(realpath "$2") driver=$(realpath "$3") native=$(realpath "$4") out=$(mkdir -p "$5" && realpath "$5")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
source "$repo/scripts/lib/common.sh"
source "$repo/scripts/lib/gui.sh"

work=$out/work
shots=$out/shots
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

rm -rf "$work" "$out/reference" && mkdir -p "$work/main" "$work/dropped" "$work/large" "$work/damaged" "$shots" "$out/reference" || exit 1
trap 'wineserver -k 2>/dev/null' EXIT
make_gui_prefix "$arch" "$out/prefix" || { echo "the wine prefix could not be made"; exit 1; }

# The archives: the sample with textures (three copies: opened, dropped, and ldporter's
# reference), a larger one for Cancel, and damaged ones.
"$native/make_sample_archive" "$work/main/LINKDATA_A_ENG.BIN" || exit 1
cp "$work/main/LINKDATA_A_ENG.BIN" "$work/dropped/"
"$native/make_sample_archive" --size=300 "$work/large/LINKDATA_B_ENG.BIN" || exit 1
mkdir -p "$work/closing" && ln "$work/large/LINKDATA_B_ENG.BIN" "$work/closing/"
head -c 4096 /dev/urandom >"$work/damaged/LINKDATA_NOISE_ENG.BIN"
: >"$work/damaged/LINKDATA_EMPTY_ENG.BIN"
head -c 120 "$work/main/LINKDATA_A_ENG.BIN" >"$work/damaged/LINKDATA_TABLE_ENG.BIN"    # 7 records of 14, one cut
head -c 200000 "$work/main/LINKDATA_A_ENG.BIN" >"$work/damaged/LINKDATA_DATA_ENG.BIN"  # data cut in entry 10
# The header says four billion entries; the file has two records.
python3 - "$work/damaged/LINKDATA_HUGE_ENG.BIN" <<'PY'
import struct, sys
open(sys.argv[1], "wb").write(struct.pack("<IIII", 0x00102A49, 0xFFFFFFFF, 2048, 0) + bytes(32))
PY
regressions=("$repo"/tests/fuzz/regressions/*/*)

# What the list must show, from ldkit's listing of the same archive.
"$native/ldkit" list "$work/main/LINKDATA_A_ENG.BIN" --json >"$work/listing.json" || exit 1
cells=$(python3 - "$work/listing.json" <<'PY'
import json, sys
listing = json.load(open(sys.argv[1]))
entries = listing["entries"]
print(f"rows {len(entries)}")
for row in (0, 1, len(entries) - 1):
    e = entries[row]
    plain = "-" if e["plain_size"] is None else e["plain_size"]
    print(f"cell {row} 0 {e['entry']}\ncell {row} 1 {e['offset']}\ncell {row} 2 {e['stored_size']}")
    print(f"cell {row} 3 {'yes' if e['compressed'] else 'no'}\ncell {row} 4 {plain}\ncell {row} 5 {e['slot_size']}")
PY
)
# Sorted by stored size, up then down (ties in entry order), then by entry again.
sorting=$(python3 - "$work/listing.json" <<'PY'
import json, sys
entries = json.load(open(sys.argv[1]))["entries"]
up = sorted(entries, key=lambda e: e["stored_size"])
down = sorted(entries, key=lambda e: -e["stored_size"])
for order, rows in (("2", up), ("2", down)):
    print(f"click-column {order}")
    for row in (0, 1, len(rows) - 1):
        print(f"cell {row} 0 {rows[row]['entry']}")
print("click-column 0")
print("cell 0 0 0")
PY
)
count=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["entries"]))' "$work/listing.json")
# The entries with textures, as ldkit list --textures counts them.
textured_entries=$("$native/ldkit" list "$work/main/LINKDATA_A_ENG.BIN" --json --textures | python3 -c '
import json, sys
print(" ".join(str(e["entry"]) for e in json.load(sys.stdin)["entries"] if e.get("textures") and sum(e["textures"].values())))')
textured=$(wc -w <<<"$textured_entries")

verify_lines=$(cd "$work/main" && LANG=C "$native/ldkit" verify LINKDATA_A_ENG.BIN --textures)
# Entry 3 of the sample holds a DXT1 and a 32-bit texture.
texture_cell="1 DXT1, 1 RGBA32"

winpath() { winepath -w "$1" 2>/dev/null; }
shot() { echo "shot $(winpath "$shots")\\$1.bmp"; }

# One launch for most checks: the archive by its number in the current folder.
{
  echo "launch $(winpath "$explorer") 3"
  echo "command english"
  echo "title LINKDATA Explorer - LINKDATA_A_ENG.BIN"
  echo "columns-fit 8"
  # The census fills the textures column once the list shows.
  echo "idle 60"
  echo "cell 3 6 $texture_cell"
  echo "$cells"
  echo "$sorting"
  # The filter box: numbers and ranges, the words, and a text it does not take.
  echo "filter 10-12, 1"
  echo "rows 4"
  echo "cell 0 0 1"
  echo "cell 3 0 12"
  echo "status 0 $count entries, 4 shown"
  echo "filter with textures"
  echo "rows $textured"
  echo "cell 0 0 $(cut -d' ' -f1 <<<"$textured_entries")"
  echo "filter edited"
  echo "rows 0"
  echo "filter 5-x"
  echo "status 4 Filter not understood"
  echo "rows 0"
  echo "filter"
  echo "rows $count"
  echo "status 0 $count entries"
  echo "status 1 archive $(stat -c %s "$work/main/LINKDATA_A_ENG.BIN") bytes"
  shot archive-open
  echo "command export-all"
  echo "idle 60"
  echo "status 3 $count entries exported."
  echo "command verify"
  echo "shot-dialog 60 $(winpath "$shots")\\verify-result.bmp"
  # The same words as ldkit verify --textures for the same archive.
  echo "$verify_lines" | sed 's/^/dialog-text /'
  echo "dialog 5 LINKDATA_A_ENG.BIN: entries 0 to $((count - 1)) checked ($count in all), 0 damaged."
  echo "cell 1 6 0"
  echo "cell 3 6 $texture_cell"
  # The preview: the textures of entry 3, then the first bytes of plain entry 0.
  echo "select 3"
  echo "preview 20 Entry 3: 2 textures"
  echo "preview 1 DXT1 64×64, 7 levels"
  shot texture-preview
  echo "large-view 20 Entry 3: DXT1 64×64, 7 levels"
  shot large-view
  echo "select 0"
  echo "preview 20 Entry 0: 3000 bytes, no textures."
  echo "command chinese"
  echo "status 0 $count 个条目"
  # Every text shown follows: the preview, and how the last work ended.
  echo "preview 5 条目 0：3000 字节，没有纹理。"
  echo "large-title 条目 3：DXT1 64×64，7 级"
  echo "close-large"
  echo "status 3 LINKDATA_A_ENG.BIN：已检查条目 0 到 $((count - 1))（共 $count 个），0 个已损坏。"
  shot archive-open-chinese
  echo "command english"
  echo "status 0 $count entries"
  # Dropped: the second copy, whose selected entries go out without textures.
  echo "open $(winpath "$work/dropped/LINKDATA_A_ENG.BIN")"
  echo "select 1 2 3 7"
  echo "command with-textures"
  echo "command export-selected"
  echo "idle 60"
  echo "status 3 4 entries exported."
  echo "command with-textures"
  # The open dialog: the large archive; Cancel stops its export, the window answering.
  echo "command open"
  echo "open-dialog 10 $(winpath "$work/large/LINKDATA_B_ENG.BIN")"
  echo "title LINKDATA Explorer - LINKDATA_B_ENG.BIN"
  echo "selected 0"
  echo "command export-all"
  echo "busy 10"
  echo "answers"
  shot export-progress
  echo "cancel"
  echo "idle 60"
  echo "status 3 Export stopped"
  echo "command verify"
  echo "busy 10"
  echo "answers"
  echo "cancel"
  echo "dialog 60 Verify stopped."
  # Damaged archives: told in ldkit's words, or shown as far as they can be read.
  echo "open $(winpath "$work/damaged/LINKDATA_NOISE_ENG.BIN")"
  echo "dialog 10 is not a LINKDATA archive."
  echo "open $(winpath "$work/damaged/LINKDATA_EMPTY_ENG.BIN")"
  echo "dialog 10 LINKDATA_EMPTY_ENG.BIN is not a LINKDATA archive."
  echo "open $(winpath "$work/damaged/LINKDATA_MISSING_ENG.BIN")"
  echo "dialog 10 does not exist."
  echo "title LINKDATA Explorer - LINKDATA_B_ENG.BIN"
  echo "open $(winpath "$work/damaged/LINKDATA_TABLE_ENG.BIN")"
  echo "rows 7"
  echo "status 3 table cut: 7 of 14 records"
  echo "open $(winpath "$work/damaged/LINKDATA_HUGE_ENG.BIN")"
  echo "rows 2"
  echo "command verify"
  echo "dialog 60 (2 in all), 0 damaged."
  echo "open $(winpath "$work/damaged/LINKDATA_DATA_ENG.BIN")"
  echo "rows 14"
  echo "command verify"
  echo "dialog 60 Entry 10: its data runs past the end of the archive."
  echo "cell 10 7 damaged"
  for input in "${regressions[@]}"; do
    echo "open $(winpath "$input")"
    echo "dismiss 5"
    echo "answers"
  done
  echo "no-dialog"
  echo "close 20"
  # Without an archive: the one in the current folder, picked from the File menu.
  echo "launch $(winpath "$explorer")"
  echo "title LINKDATA Explorer"
  echo "command pick-0"
  echo "title LINKDATA Explorer - LINKDATA_A_ENG.BIN"
  echo "rows $count"
  echo "close 20"
  # Closing the window while it works: the work stops first, the program ends.
  echo "launch $(winpath "$explorer") $(winpath "$work/closing/LINKDATA_B_ENG.BIN")"
  echo "title LINKDATA Explorer - LINKDATA_B_ENG.BIN"  # opened: the command finds the archive
  echo "command export-all"
  echo "busy 10"
  echo "close 60"
} >"$work/steps.txt"

(cd "$work/main" && wine "$driver" "$(winpath "$work/steps.txt")" 2>/dev/null)
status=$?
[ "$status" -eq 0 ] || fail "the driver counted $status failing steps"

# Export wrote what ldporter e writes, byte for byte.
reference() {  # reference <name> <archive> <ldporter arguments>...: ldporter e's files in reference/<name>
  local folder=$out/reference/$1 archive=$2
  shift 2
  mkdir -p "$folder" && cp "$archive" "$folder/" && (cd "$folder" && "$native/ldporter" e "$@" >/dev/null) &&
    rm "$folder/$(basename "$archive")"
}
reference all "$work/main/LINKDATA_A_ENG.BIN" 3 0 $((count - 1)) y
reference selected "$work/dropped/LINKDATA_A_ENG.BIN" 3 1 3
reference selected "$work/dropped/LINKDATA_A_ENG.BIN" 3 7 7
reference large "$work/large/LINKDATA_B_ENG.BIN" 4 0 100000000 y
if diff -r "$out/reference/all/Extracted" "$work/main/Extracted" >/dev/null &&
   diff -r "$out/reference/all/Import" "$work/main/Import" >/dev/null; then
  ok "Export all wrote ldporter e 3 0 $((count - 1)) y's files"
else
  fail "Export all differs from ldporter e: $(diff -rq "$out/reference/all" "$work/main" | grep -v LINKDATA_ | head -3)"
fi
if diff -r "$out/reference/selected/Extracted" "$work/dropped/Extracted" >/dev/null; then
  ok "Export selected without textures wrote ldporter e's files of entries 1 to 3 and 7"
else
  fail "Export selected differs: $(diff -rq "$out/reference/selected/Extracted" "$work/dropped/Extracted" | head -3)"
fi
# Stopped, by Cancel or by closing the window: some entries, not all, and each file whole.
total=$(find "$out/reference/large/Extracted/B" -maxdepth 1 -name '*.data' | wc -l)
for folder in large closing; do
  written=$(find "$work/$folder/Extracted/B" -maxdepth 1 -name '*.data' 2>/dev/null | wc -l)
  broken=0
  for file in "$work/$folder/Extracted/B"/*.data; do
    [ -e "$file" ] || continue
    cmp -s "$file" "$out/reference/large/Extracted/B/$(basename "$file")" || broken=$((broken + 1))
  done
  if [ "$written" -lt "$total" ] && [ "$broken" -eq 0 ]; then
    ok "$folder: the export stopped after $written of $total entries, each file whole"
  else
    fail "$folder: $written of $total entries written, $broken of them unlike ldporter's"
  fi
done

for picture in "$shots"/*.bmp; do
  [ -e "$picture" ] || continue
  /usr/bin/convert "$picture" "${picture%.bmp}.png" && rm "$picture"
done
echo "screenshots: $(cd "$shots" && ls | tr '\n' ' ')"
[ "$failures" -eq 0 ]
