# libdeflate for the Windows builds: Debian's source package of the libdeflate-dev that
# the native build uses, fetched with apt-get source and built with each mingw toolchain,
# once: the result stays in build/deps until that version changes. Sourced after
# common.sh, not run.

deps=$repo/build/deps

# libdeflate_source_version: the source package and version of the installed
# libdeflate-dev, as apt-get source takes them (libdeflate=1.14-1).
libdeflate_source_version() {
  dpkg-query -W -f='${source:Package}=${source:Version}' libdeflate-dev 2>/dev/null
}

# source_entries <folder>: the machine's own apt sources, each turned into a source entry
# (deb-src), written into <folder>, so that no address is kept anywhere but in the
# machine's apt configuration.
source_entries() {
  local folder=$1 file
  mkdir -p "$folder"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] && sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$file" >"$folder/$(basename "$file").list"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && sed -E 's/^Types:.*\<deb\>.*/Types: deb-src/' "$file" >"$folder/$(basename "$file")"
  done
}

# fetch_libdeflate_source <package=version> <folder>: the unpacked source, in
# <folder>/source, through a private apt state (lists and cache in <folder>), leaving the
# machine's own untouched.
fetch_libdeflate_source() {
  local wanted=$1 folder=$2 apt_options download
  rm -rf "$folder" && mkdir -p "$folder/lists/partial" "$folder/cache/archives/partial" "$folder/download" || return 1
  source_entries "$folder/sources"
  apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$folder/sources"
               -o Dir::State::Lists="$folder/lists" -o Dir::Cache="$folder/cache" -q)
  # apt's downloader runs as _apt where that user exists; it writes where it is told to.
  if id _apt >/dev/null 2>&1; then chown _apt "$folder/lists/partial" "$folder/cache/archives/partial" "$folder/download"; fi
  apt-get "${apt_options[@]}" update >"$folder/update.log" 2>&1 || { cat "$folder/update.log" >&2; return 1; }
  (cd "$folder/download" && apt-get "${apt_options[@]}" source "$wanted") >"$folder/source.log" 2>&1 ||
    { cat "$folder/update.log" "$folder/source.log" >&2; return 1; }
  download=$(find "$folder/download" -mindepth 1 -maxdepth 1 -type d -name 'libdeflate-*' | head -1)
  [ -n "$download" ] && mv "$download" "$folder/source"
}

# mingw_libdeflate <triple> <thread model>: builds the static library with that mingw
# toolchain (the compiler the toolchain file names) unless it is built already, and
# prints the folder holding include/libdeflate.h and lib/libdeflate.a.
mingw_libdeflate() {
  local triple=$1 threads=$2 wanted version root build
  wanted=$(libdeflate_source_version)
  [ -n "$wanted" ] || { echo "libdeflate-dev is not installed" >&2; return 1; }
  version=${wanted#*=}
  root=$deps/libdeflate-$version/$triple
  if [ ! -f "$root/lib/libdeflate.a" ]; then
    if [ ! -f "$deps/libdeflate-$version/fetched/source/libdeflate.h" ]; then
      fetch_libdeflate_source "$wanted" "$deps/libdeflate-$version/fetched" >&2 || return 1
    fi
    build=$deps/libdeflate-$version/build-$triple
    rm -rf "$build" "$root" && cp -r "$deps/libdeflate-$version/fetched/source" "$build" &&
      make -C "$build" -j "$jobs" CC="$triple-gcc-$threads" AR="$triple-ar" libdeflatestatic.lib \
        >"$build.log" 2>&1 || { tail -20 "$build.log" >&2; return 1; }
    mkdir -p "$root/include" "$root/lib" && cp "$build/libdeflate.h" "$root/include/" &&
      cp "$build/libdeflatestatic.lib" "$root/lib/libdeflate.a" && rm -rf "$build" || return 1
  fi
  echo "$root"
}
