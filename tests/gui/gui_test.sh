#!/usr/bin/env bash
# The window's tests for one Windows build: ldexplorer under wine on a virtual desktop,
# driven from another process by explorer_driver (same build), its exported files
# compared with ldporter's, damaged archives opened, textures replaced from pictures (in
# texture_test.sh), screenshots kept for a person.
#   tests/gui/gui_test.sh <win64|win32> <ldexplorer.exe> <explorer_driver.exe> <native bin dir> <out dir>
# DISPLAY must name a running X server. Prints the driver's steps, then the file checks;
# fails when any of them does. Screenshots go to <out dir>/shots.
set -uo pipefail
arch=$1 explorer=$(realpath "$2") driver=$(realpath "$3") native=$(realpath "$4") out=$(mkdir -p "$5" && realpath "$5")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
source "$repo/scripts/lib/common.sh"
source "$repo/scripts/lib/gui.sh"
source "$here/texture_test.sh"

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

# Export textures as PNG writes, for the entries selected, the pictures that ldkit png makes
# of their texture folders once ldkit export has written them (entry 0 has none).
picture_entries="0 $textured_entries"
mkdir -p "$work/pictures" "$out/reference/pictures"
cp "$work/main/LINKDATA_A_ENG.BIN" "$work/pictures/" && cp "$work/main/LINKDATA_A_ENG.BIN" "$out/reference/pictures/"
for entry in $picture_entries; do
  (cd "$out/reference/pictures" && "$native/ldkit" export LINKDATA_A_ENG.BIN "$entry" "$entry" --textures >/dev/null &&
    { [ ! -d "Extracted/A/Textures/$entry" ] || "$native/ldkit" png "Extracted/A/Textures/$entry" >/dev/null; }) ||
    fail "ldkit could not make the pictures of entry $entry"
done
pictures=$(cd "$out/reference/pictures/Extracted/A/Textures" && find . -name '*.png' | sort)
picture_count=$(grep -c . <<<"$pictures")
# One picture of entry 3 is edited between two exports; the other is written again.
edited=$(grep '^\./3/' <<<"$pictures" | head -1)
edited_name=$(basename "$edited")
entry3_others=$(($(grep -c '^\./3/' <<<"$pictures") - 1))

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
  echo "preview 5 条目 0：3000 字节，没有贴图。"
  echo "large-title 条目 3：DXT1 64×64，7 级"
  echo "close-large"
  echo "status 3 LINKDATA_A_ENG.BIN：已检查条目 0 到 $((count - 1))（共 $count 个），0 个已损坏。"
  shot archive-open-chinese
  echo "command english"
  echo "status 0 $count entries"
  # Dropped: the second copy, whose selected entries go out without textures.
  echo "open $(winpath "$work/dropped/LINKDATA_A_ENG.BIN")"
  echo "idle 30"
  echo "select 1 2 3 7"
  echo "command with-textures"
  echo "command export-selected"
  echo "idle 60"
  echo "status 3 4 entries exported."
  echo "command with-textures"
  # Export textures as PNG: the selected entries exported with their textures, and a
  # picture beside each DDS file.
  echo "open $(winpath "$work/pictures/LINKDATA_A_ENG.BIN")"
  echo "idle 30"
  echo "select $picture_entries"
  echo "command export-pictures"
  echo "idle 60"
  echo "status 3 $picture_count written, 0 refused, 0 could not be read or written."
  echo "no-dialog"
  shot export-png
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

# Export textures as PNG wrote ldkit png's pictures, byte for byte, and no others.
made_pictures=$(cd "$work/pictures/Extracted/A/Textures" 2>/dev/null && find . -name '*.png' | sort)
unlike=0
for picture in $pictures; do
  cmp -s "$out/reference/pictures/Extracted/A/Textures/$picture" "$work/pictures/Extracted/A/Textures/$picture" ||
    unlike=$((unlike + 1))
done
if [ "$made_pictures" = "$pictures" ] && [ "$unlike" -eq 0 ]; then
  ok "Export textures as PNG wrote ldkit png's $picture_count pictures of entries $picture_entries"
else
  fail "Export textures as PNG wrote $(grep -c . <<<"$made_pictures") pictures, $unlike unlike ldkit png's"
fi
# A person edits one of them (its colours inverted) before the window exports entry 3 again.
edited_path=$work/pictures/Extracted/A/Textures/$edited
/usr/bin/convert "$edited_path" -negate "$edited_path" && cp "$edited_path" "$work/edited.png" ||
  fail "the picture $edited could not be edited"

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

# The window writes: Import with its plan (the rows ldkit plan gives, Cancel writing nothing),
# the backup made first, the archive then what ldkit import makes of it, Restore bringing
# the original back; edited entry files dropped into Import/A; then an import of large
# files stopped by Cancel, every entry whole.
# The reference is the Windows ldkit of the same build, which lists the folder as it does.
kit=$(dirname "$explorer")/$(basename "$explorer" | sed 's/ldexplorer/ldkit/')
write=$work/write cancel=$work/cancel
rm -rf "$write" "$cancel" && mkdir -p "$write/Import/A" "$cancel/Import/A" "$out/reference/write/Import/A"
"$native/make_sample_archive" "$write/LINKDATA_A_ENG.BIN" || exit 1
cp "$write/LINKDATA_A_ENG.BIN" "$out/reference/original.BIN"
head -c 2000 /dev/urandom >"$write/Import/A/00000.data"    # plain, fits its slot: in place
head -c 200000 /dev/urandom >"$write/Import/A/00002.data"  # compressed, outgrows its slot: appended
head -c 9000 /dev/urandom >"$write/Import/A/00009.data"    # plain, fits: in place
head -c 100 /dev/urandom >"$write/Import/A/99999.data"     # no such entry: passed over
head -c 100 /dev/urandom >"$write/Import/A/00003.dds"      # put there by mistake: ignored
cp "$write/LINKDATA_A_ENG.BIN" "$out/reference/write/" && cp "$write/Import/A/"* "$out/reference/write/Import/A/"
(cd "$write" && wine "$kit" plan LINKDATA_A_ENG.BIN --json 2>/dev/null) | tr -d '\r' >"$work/plan.json"
(cd "$out/reference/write" && wine "$kit" import LINKDATA_A_ENG.BIN --no-backup >/dev/null 2>&1)
"$native/ldkit" list "$out/reference/write/LINKDATA_A_ENG.BIN" --json >"$work/imported.json"
plan_steps=$(python3 - "$work/plan.json" <<'PY'
import json, sys
plan = json.load(open(sys.argv[1]))
actions = {"in_place": "in place", "append": "append", "skip": "skip", "end_run": "end run"}
reasons = {"no_such_entry": "no such entry", "not_an_entry_file": "not an entry file", "directory": "a directory"}
print(f"dialog-rows 30 {len(plan['files'])}")
for row, f in enumerate(plan["files"]):
    data = f["stored_size"] is not None
    cells = [f["file"], "-" if f["entry"] is None else f["entry"], actions[f["action"]],
             ("yes" if f["compressed"] else "no") if data else "-",
             f["stored_size"] if data else "-", f["slot_size"] if data else "-", f["offset"] if data else "-",
             reasons.get(f["reason"], f["reason"]) if f["reason"] else "-"]
    for column, cell in enumerate(cells):
        print(f"dialog-cell {row} {column} {cell}")
PY
)
imported_cells=$(python3 - "$work/imported.json" <<'PY'
import json, sys
e = json.load(open(sys.argv[1]))["entries"][2]
print(f"cell 2 1 {e['offset']}\ncell 2 2 {e['stored_size']}")
PY
)
original_cells=$(python3 - "$work/listing.json" <<'PY'
import json, sys
e = json.load(open(sys.argv[1]))["entries"][2]
print(f"cell 2 1 {e['offset']}\ncell 2 2 {e['stored_size']}")
PY
)
# Edited entry files dropped on the window: a new one, and one in place of a file there.
mkdir -p "$work/edits" "$work/edits-again"
head -c 5000 /dev/urandom >"$work/edits/00005.data"
head -c 1500 /dev/urandom >"$work/edits-again/00000.data"
# A copy that another program holds while the window imports into it, as the game would.
held=$work/held
rm -rf "$held" && mkdir -p "$held/Import/A" && cp "$out/reference/original.BIN" "$held/LINKDATA_A_ENG.BIN"
cp "$write/Import/A/00000.data" "$held/Import/A/"
# Large files into the compressed entries of another copy, for Cancel.
"$native/make_sample_archive" "$cancel/LINKDATA_A_ENG.BIN" || exit 1
large_entries=(1 2 3 4 7 8 10 11)
for entry in "${large_entries[@]}"; do
  head -c $((48 << 20)) /dev/urandom >"$cancel/Import/A/$(printf %05d "$entry").data"
done
{
  echo "launch $(winpath "$explorer") $(winpath "$write/LINKDATA_A_ENG.BIN")"
  echo "command english"
  echo "command restore"
  echo "dialog 10 does not exist: make a backup first"
  echo "command import"
  echo "$plan_steps"
  echo "backup-box 1"
  echo "dialog-text 00003.dds is ignored"
  echo "dialog-text Import would write 3 files into LINKDATA_A_ENG.BIN (2 in place, 1 appended) and pass over 1"
  shot import-plan
  echo "dialog-cancel 5"
  echo "same-bytes $(winpath "$write/LINKDATA_A_ENG.BIN") $(winpath "$out/reference/original.BIN")"
  echo "command import"
  echo "dialog-rows 30 $(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["files"]))' "$work/plan.json")"
  echo "dialog 5 Import"
  echo "shot-dialog 60 $(winpath "$shots")\\import-result.bmp"
  echo "dialog 5 Imported 3 files into LINKDATA_A_ENG.BIN, passed over 1"
  echo "same-bytes $(winpath "$write/LINKDATA_A_ENG.BIN") $(winpath "$out/reference/write/LINKDATA_A_ENG.BIN")"
  echo "same-bytes $(winpath "$write/LINKDATA_A_ENG.BIN.bak") $(winpath "$out/reference/original.BIN")"
  echo "$imported_cells"
  # A second import keeps the backup from before the first.
  echo "command import"
  echo "dialog-rows 30 $(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["files"]))' "$work/plan.json")"
  echo "backup-box 0"
  echo "dialog-text Keeping the backup"
  echo "dialog-cancel 5"
  echo "command backup"
  echo "dialog 30 exists already, and is kept"
  echo "command restore"
  echo "dialog 10 bytes, SHA-256"
  echo "dialog 60 Restored"
  echo "same-bytes $(winpath "$write/LINKDATA_A_ENG.BIN") $(winpath "$out/reference/original.BIN")"
  echo "$original_cells"
  echo "no-dialog"
  echo "cell 5 7 -"
  echo "open $(winpath "$work/edits/00005.data")"
  echo "cell 5 7 to import"
  echo "status 3 1 file put in"
  echo "same-bytes $(winpath "$write/Import/A/00005.data") $(winpath "$work/edits/00005.data")"
  echo "open $(winpath "$work/edits-again/00000.data")"
  echo "dialog-cancel 10"
  echo "same-bytes $(winpath "$write/Import/A/00000.data") $(winpath "$out/reference/write/Import/A/00000.data")"
  echo "open $(winpath "$work/edits-again/00000.data")"
  echo "dialog 10 holds 00000.data already. Replace it with"
  # The window copies the file once the dialog has gone: it answers once it has.
  echo "answers"
  echo "same-bytes $(winpath "$write/Import/A/00000.data") $(winpath "$work/edits-again/00000.data")"
  echo "no-dialog"
  # Discard edit: the entry's file goes once confirmed; Cancel keeps it.
  echo "select 5"
  echo "command discard-edit"
  echo "dialog 10 The edit of entry 5 is lost."
  echo "cell 5 7 -"
  echo "select 0"
  echo "command discard-edit"
  echo "dialog-cancel 10"
  echo "cell 0 7 to import"
  # The edited picture is kept, and told in ldkit's words, in either language.
  echo "open $(winpath "$work/pictures/LINKDATA_A_ENG.BIN")"
  echo "idle 30"
  echo "select 3"
  echo "command export-pictures"
  echo "shot-dialog 60 $(winpath "$shots")\\png-kept.bmp"
  echo "dialog 5 $edited_name: its pixels are not those of"
  echo "status 3 1 edited pictures kept. $entry3_others written, 0 refused"
  echo "command chinese"
  echo "command export-pictures"
  echo "dialog 60 $edited_name：其像素与"
  echo "status 3 保留了 1 张已编辑的图片。"
  echo "command english"
  echo "no-dialog"
  # Held by another program: the run cannot have the archive, and says why.
  echo "open $(winpath "$held/LINKDATA_A_ENG.BIN")"
  echo "idle 30"
  echo "command import"
  echo "dialog-rows 30 1"
  echo "set-backup-box 0"
  echo "dialog 5 Import"
  echo "dialog 60 is in use by another program (an import, or the game)"
  echo "same-bytes $(winpath "$held/LINKDATA_A_ENG.BIN") $(winpath "$out/reference/original.BIN")"
  # Cancel during an import of large files, without a backup.
  echo "open $(winpath "$cancel/LINKDATA_A_ENG.BIN")"
  echo "idle 30"
  echo "command import"
  echo "dialog-rows 60 ${#large_entries[@]}"
  echo "set-backup-box 0"
  echo "dialog 5 Import"
  echo "busy 10"
  shot import-progress
  echo "cancel"
  echo "dialog 60 (interrupted); the files after it were not imported."
  echo "no-dialog"
  # Again, and the window closed while it imports: it ends once the file under way is whole.
  echo "command import"
  echo "dialog-rows 60 ${#large_entries[@]}"
  echo "set-backup-box 0"
  echo "dialog 5 Import"
  echo "busy 10"
  echo "close 60"
} >"$work/write-steps.txt"
# The lock is held, shared as a reader would, until the holder's input closes; the holder is
# a test program, built beside the driver and not in the release.
rm -f "$work/holder-input" && mkfifo "$work/holder-input"
wine "$(dirname "$driver")/ldporter_lock_holder.exe" shared "$(winpath "$held/LINKDATA_A_ENG.BIN")" \
  <"$work/holder-input" >"$work/holder.txt" 2>/dev/null &
holder=$!
exec 3>"$work/holder-input"
for _ in $(seq 100); do grep -q held "$work/holder.txt" 2>/dev/null && break; sleep 0.1; done
grep -q held "$work/holder.txt" || fail "the lock holder did not take the lock"
(cd "$write" && wine "$driver" "$(winpath "$work/write-steps.txt")" 2>/dev/null)
status=$?
exec 3>&-
wait "$holder"
[ "$status" -eq 0 ] || fail "the driver counted $status failing steps in the writes"
if cmp -s "$work/edited.png" "$edited_path"; then
  ok "the edited picture $edited survived two more exports as PNG"
else
  fail "exporting entry 3 as PNG again replaced the edited picture $edited"
fi
[ -e "$cancel/LINKDATA_A_ENG.BIN.bak" ] && fail "the import without a backup made one"
[ -e "$write/Import/A/00005.data" ] && fail "Discard edit left 00005.data"
[ -e "$write/Import/A/00000.data" ] || fail "Discard edit, cancelled, removed 00000.data"
# Stopped twice: each large entry holds its file or its old data, and some, not all, the file.
(cd "$cancel" && "$native/ldporter" e 3 0 13 >/dev/null) || fail "ldporter cannot export the cancelled import's archive"
taken=0 broken=0
for entry in "${large_entries[@]}"; do
  name=$(printf %05d "$entry").data
  if cmp -s "$cancel/Extracted/A/$name" "$cancel/Import/A/$name"; then
    taken=$((taken + 1))
  elif ! cmp -s "$cancel/Extracted/A/$name" "$out/reference/all/Extracted/A/$name"; then
    broken=$((broken + 1))
  fi
done
if [ "$taken" -gt 0 ] && [ "$taken" -lt "${#large_entries[@]}" ] && [ "$broken" -eq 0 ]; then
  ok "Cancel, then closing the window, stopped the imports after $taken of ${#large_entries[@]} files, every entry whole"
else
  fail "after Cancel and closing $taken of ${#large_entries[@]} files were imported and $broken entries are neither old nor new"
fi

# Replace with picture, and the round trip through a picture.
run_texture_tests

for picture in "$shots"/*.bmp; do
  [ -e "$picture" ] || continue
  /usr/bin/convert "$picture" "${picture%.bmp}.png" && rm "$picture"
done
echo "screenshots: $(cd "$shots" && ls | tr '\n' ' ')"
[ "$failures" -eq 0 ]
