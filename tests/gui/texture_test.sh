# The window's texture replacement, sourced by gui_test.sh (whose helpers and folders it
# uses): refusals that write nothing; a picture and a DDS file each packed into Import/A
# byte for byte as the same build's ldkit dds and ldkit pack make them; then the whole
# round trip (export as PNG, edit the picture, replace, import with a backup, export again,
# restore).

# run_texture_tests: the steps of both driver runs and their checks; counts failures with fail.
run_texture_tests() {
  local texture=$work/texture ref=$out/reference/texture pictures=$work/replacements trip=$work/trip
  local folder=Extracted/A/Textures/3
  rm -rf "$texture" "$ref" "$pictures" "$trip" && mkdir -p "$texture" "$ref" "$pictures" "$trip" || return
  "$native/make_sample_archive" "$texture/LINKDATA_A_ENG.BIN" || return
  cp "$texture/LINKDATA_A_ENG.BIN" "$ref/" && cp "$texture/LINKDATA_A_ENG.BIN" "$trip/" &&
    cp "$texture/LINKDATA_A_ENG.BIN" "$out/reference/texture-original.BIN" || return

  # The reference: entry 3's DXT1 texture as ldkit png writes it, edited (a red square), made
  # into its DDS file by ldkit dds and packed by ldkit pack.
  (cd "$ref" && wine "$kit" export LINKDATA_A_ENG.BIN 3 3 --textures && wine "$kit" png "$folder/0_0.dds") \
    >/dev/null 2>&1 || { fail "ldkit could not export entry 3 and make its picture"; return; }
  edit_picture() { /usr/bin/convert "$1" +antialias -fill '#ff0000' -draw 'rectangle 8,8 39,39' "PNG32:$2"; }
  edit_picture "$ref/$folder/0_0.png" "$pictures/edited.png" || { fail "the picture could not be edited"; return; }
  /usr/bin/convert "$pictures/edited.png" -resize 32x32 "PNG32:$pictures/small.png"
  echo "no picture" >"$pictures/not-a-picture.png"
  cp "$ref/$folder/0_1.dds" "$pictures/other-shape.dds"
  cp "$pictures/edited.png" "$ref/$folder/0_0.png"
  (cd "$ref" && wine "$kit" dds "$folder/0_0.png" && wine "$kit" pack LINKDATA_A_ENG.BIN 3) >/dev/null 2>&1
  [ -f "$ref/Import/A/00003.data" ] || { fail "ldkit dds and ldkit pack made no reference"; return; }
  cp "$ref/$folder/0_0.dds" "$pictures/made.dds"

  local packed=$texture/Import/A/00003.data
  {
    echo "launch $(winpath "$explorer") $(winpath "$texture/LINKDATA_A_ENG.BIN")"
    echo "command english"
    echo "idle 60"
    echo "select 3"
    echo "preview 20 Entry 3: 2 textures"
    # Refused, each dropped on the first texture: nothing is written.
    echo "open $(winpath "$pictures/small.png")"
    echo "dialog 30 small.png is refused: it is 32x32 pixels, and texture 0_0 of entry 3 is 64x64."
    echo "open $(winpath "$pictures/not-a-picture.png")"
    echo "dialog 30 not-a-picture.png is refused: it is not a PNG file."
    echo "open $(winpath "$pictures/other-shape.dds")"
    echo "shot-dialog 30 $(winpath "$shots")\\replace-refused.bmp"
    echo "dialog-text other-shape.dds is refused: it is RGBA 32x32, 1 level, and the texture is DXT1 64x64, 7 levels."
    echo "dialog 5 Entry 3: 1 DDS file refused, so"
    echo "no-file $(winpath "$packed")"
    echo "cell 3 7 -"
    # The picture, by the preview's menu: what ldkit dds and ldkit pack make of it.
    echo "picture-menu"
    shot replace-menu
    echo "menu-escape"
    echo "command replace-texture"
    echo "open-dialog 10 $(winpath "$pictures/edited.png")"
    echo "idle 30"
    echo "no-dialog"
    echo "cell 3 7 to import"
    echo "same-bytes $(winpath "$packed") $(winpath "$ref/Import/A/00003.data")"
    echo "status 3 Entry 3: 1 replaced, 1 unchanged; wrote"
    echo "preview 20 In the archive"
    echo "preview 1 Edited, in $(winpath "$packed"):"
    shot replace-before-after
    # The DDS file ldkit dds made, dropped after the edit is discarded: the same entry file.
    echo "command discard-edit"
    echo "dialog 10 The edit of entry 3 is lost."
    echo "no-file $(winpath "$packed")"
    echo "open $(winpath "$pictures/made.dds")"
    echo "idle 30"
    echo "no-dialog"
    echo "same-bytes $(winpath "$packed") $(winpath "$ref/Import/A/00003.data")"
    echo "close 20"
  } >"$work/texture-steps.txt"
  (cd "$texture" && wine "$driver" "$(winpath "$work/texture-steps.txt")" 2>/dev/null)
  local status=$?
  [ "$status" -eq 0 ] || fail "the driver counted $status failing steps in the texture replacement"

  # The round trip: the picture the window exports, edited, replaced and imported.
  {
    echo "launch $(winpath "$explorer") $(winpath "$trip/LINKDATA_A_ENG.BIN")"
    echo "command english"
    echo "idle 60"
    echo "select 3"
    echo "preview 20 Entry 3: 2 textures"
    echo "command export-pictures"
    echo "idle 60"
    echo "status 3 2 written, 0 refused, 0 could not be read or written."
    shot trip-1-exported
    echo "close 20"
  } >"$work/trip-steps-1.txt"
  {
    echo "launch $(winpath "$explorer") $(winpath "$trip/LINKDATA_A_ENG.BIN")"
    echo "command english"
    echo "idle 60"
    echo "select 3"
    echo "preview 20 Entry 3: 2 textures"
    echo "command replace-texture"
    echo "open-dialog 10 $(winpath "$trip/$folder/0_0.png")"
    echo "idle 30"
    echo "no-dialog"
    echo "preview 20 Edited, in"
    shot trip-3-replaced
    echo "command import"
    echo "dialog-rows 30 1"
    echo "backup-box 1"
    shot trip-4-import-plan
    echo "dialog 5 Import"
    echo "shot-dialog 60 $(winpath "$shots")\\trip-5-imported.bmp"
    echo "dialog 5 Imported 1 file into LINKDATA_A_ENG.BIN"
    echo "same-bytes $(winpath "$trip/LINKDATA_A_ENG.BIN.bak") $(winpath "$out/reference/texture-original.BIN")"
    echo "select 3"
    echo "command export-selected"
    echo "idle 60"
    echo "status 3 1 entry exported."
    echo "preview 20 Entry 3: 2 textures"
    shot trip-6-exported-again
    echo "close 20"
  } >"$work/trip-steps-2.txt"
  {
    echo "launch $(winpath "$explorer") $(winpath "$trip/LINKDATA_A_ENG.BIN")"
    echo "command english"
    echo "idle 60"
    echo "command restore"
    echo "dialog 10 bytes, SHA-256"
    echo "dialog 60 Restored"
    echo "same-bytes $(winpath "$trip/LINKDATA_A_ENG.BIN") $(winpath "$out/reference/texture-original.BIN")"
    shot trip-7-restored
    echo "close 20"
  } >"$work/trip-steps-3.txt"

  (cd "$trip" && wine "$driver" "$(winpath "$work/trip-steps-1.txt")" 2>/dev/null)
  status=$?
  cp "$trip/$folder/0_0.png" "$pictures/trip-original.png" || fail "Export textures as PNG made no picture"
  edit_picture "$pictures/trip-original.png" "$trip/$folder/0_0.png" || fail "the round trip's picture was not edited"
  cp "$trip/$folder/0_0.png" "$pictures/trip-edited.png"
  /usr/bin/convert "$pictures/trip-original.png" "$pictures/trip-edited.png" +append "$shots/trip-2-picture-edited.png"
  (cd "$trip" && wine "$driver" "$(winpath "$work/trip-steps-2.txt")" 2>/dev/null)
  status=$((status + $?))
  # The export after the import, as a picture made by ldkit png: the edit is there, within
  # DXT1's error.
  mkdir -p "$pictures/again" && cp "$trip/$folder/0_0.dds" "$pictures/again/" &&
    (cd "$pictures/again" && wine "$kit" png 0_0.dds) >/dev/null 2>&1
  local off_edit off_original
  off_edit=$(/usr/bin/compare -metric AE -fuzz 8% "$pictures/again/0_0.png" "$pictures/trip-edited.png" null: 2>&1)
  off_original=$(/usr/bin/compare -metric AE -fuzz 8% "$pictures/again/0_0.png" "$pictures/trip-original.png" null: 2>&1)
  if [ "$off_edit" = 0 ] && [ "${off_original%% *}" -ge 500 ] 2>/dev/null; then
    ok "exported again after the import, the texture shows the edit (0 pixels off by 8 %; $off_original differ from before)"
  else
    fail "exported again, $off_edit pixels are off the edited picture and $off_original off the original"
  fi
  (cd "$trip" && wine "$driver" "$(winpath "$work/trip-steps-3.txt")" 2>/dev/null)
  status=$((status + $?))
  [ "$status" -eq 0 ] || fail "the driver counted $status failing steps in the round trip"
}
