# Packing the release archives. Sourced after common.sh, not run.

release_version=$(head -1 "$repo/VERSION")

# make_release <out dir>: ldporter-<version>-windows.zip (ldporter, ldkit and ldexplorer, each for x86-64
# and for XP, and the README and the third-party notices with Windows line ends) and
# ldporter-<version>-linux-x86_64.tar.gz (the Linux programs, the README and the notices in a
# folder of that name), from the three builds of build_all.
# The programs are stripped of their symbols; every date in the archives, the Windows
# programs' link time included, is that of the last commit, so the same sources make the
# same archives.
make_release() {
  local out staging epoch linux_name
  mkdir -p "$1" && out=$(cd "$1" && pwd) && staging=$(mktemp -d) || return 1
  epoch=$(git -C "$repo" log -1 --format=%ct 2>/dev/null || echo 0)
  linux_name=ldporter-$release_version-linux-x86_64
  mkdir -p "$staging/windows" "$staging/$linux_name" &&
    SOURCE_DATE_EPOCH=$epoch x86_64-w64-mingw32-strip -o "$staging/windows/ldporter.exe" \
      "$repo/build/win64/bin/ldporter.exe" &&
    SOURCE_DATE_EPOCH=$epoch i686-w64-mingw32-strip -o "$staging/windows/ldporter_XP.exe" \
      "$repo/build/win32/bin/ldporter_XP.exe" &&
    SOURCE_DATE_EPOCH=$epoch x86_64-w64-mingw32-strip -o "$staging/windows/ldkit.exe" \
      "$repo/build/win64/bin/ldkit.exe" &&
    SOURCE_DATE_EPOCH=$epoch i686-w64-mingw32-strip -o "$staging/windows/ldkit_XP.exe" \
      "$repo/build/win32/bin/ldkit_XP.exe" &&
    SOURCE_DATE_EPOCH=$epoch x86_64-w64-mingw32-strip -o "$staging/windows/ldexplorer.exe" \
      "$repo/build/win64/bin/ldexplorer.exe" &&
    SOURCE_DATE_EPOCH=$epoch i686-w64-mingw32-strip -o "$staging/windows/ldexplorer_XP.exe" \
      "$repo/build/win32/bin/ldexplorer_XP.exe" &&
    sed 's/$/\r/' "$repo/release/README.txt" >"$staging/windows/README.txt" &&
    sed 's/$/\r/' "$repo/release/THIRD-PARTY-NOTICES.txt" >"$staging/windows/THIRD-PARTY-NOTICES.txt" &&
    strip -o "$staging/$linux_name/ldporter" "$repo/build/native/bin/ldporter" &&
    strip -o "$staging/$linux_name/ldkit" "$repo/build/native/bin/ldkit" &&
    cp "$repo/release/README.txt" "$repo/release/THIRD-PARTY-NOTICES.txt" "$staging/$linux_name/" &&
    find "$staging" -exec touch -h -d "@$epoch" {} + &&
    rm -f "$out/ldporter-$release_version-windows.zip" &&
    (cd "$staging/windows" && zip -q -X "$out/ldporter-$release_version-windows.zip" \
      ldporter.exe ldporter_XP.exe ldkit.exe ldkit_XP.exe ldexplorer.exe ldexplorer_XP.exe README.txt \
      THIRD-PARTY-NOTICES.txt) &&
    tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" -C "$staging" -cf - "$linux_name" |
    gzip -n -9 >"$out/$linux_name.tar.gz"
  local status=$?
  rm -rf "$staging"
  return $status
}

# unpack_release <out dir>: both archives unpacked as a user would, into <out dir>/unpacked.
unpack_release() {
  local out=$1
  rm -rf "$out/unpacked" && mkdir -p "$out/unpacked/windows" "$out/unpacked/linux" &&
    unzip -q "$out/ldporter-$release_version-windows.zip" -d "$out/unpacked/windows" &&
    tar -xzf "$out/ldporter-$release_version-linux-x86_64.tar.gz" -C "$out/unpacked/linux"
}
