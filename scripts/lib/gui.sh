# The window's tests need a display and a wine prefix of their own. Sourced after
# common.sh, not run.

# start_display: an Xvfb on the first free display from :90 on; sets DISPLAY and
# gui_display_pid. The screen is larger than wine's virtual desktop.
start_display() {
  local number=90
  while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1024x600x24 -nolisten tcp >/dev/null 2>&1 &
  gui_display_pid=$!
  export DISPLAY=":$number"
  local tries=0
  until [ -e "/tmp/.X11-unix/X$number" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$gui_display_pid" 2>/dev/null; then
      echo "Xvfb did not start on $DISPLAY" >&2
      return 1
    fi
    sleep 0.1
  done
}

stop_display() {
  [ -n "${gui_display_pid:-}" ] && kill "$gui_display_pid" 2>/dev/null
  wait "${gui_display_pid:-}" 2>/dev/null
  gui_display_pid=
}

# make_gui_prefix <win64|win32> <dir>: a fresh prefix whose windows open on one virtual
# desktop (frames in the screenshots, and a desktop the driver sees), with Chinese text
# drawn in WenQuanYi Micro Hei (wine falls back to no font by itself), and no crash dialog.
make_gui_prefix() {
  local arch=$1 prefix=$2
  export WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
  wineboot -i >/dev/null 2>&1 && wineserver -w || return 1
  local link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' font
  {
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f &&
      wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1000x560 /f &&
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f &&
      for font in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif"; do
        wine reg add "$link" /v "$font" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f || return 1
      done
  } >/dev/null 2>&1 || return 1
  wineserver -w
}
