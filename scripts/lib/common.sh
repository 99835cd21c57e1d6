# Shared by the scripts: what they need installed, and the builds.
# Sourced, not run.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# LDPORTER_JOBS caps the parallel build and test jobs (a shared machine, say).
jobs=${LDPORTER_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Debian packages the builds and tests need; wine32 comes from the i386 architecture. Every
# script installs these, and adds only what it alone needs. The window's tests need an X
# server (xvfb), screenshots (imagemagick) and a Chinese font.
base_packages=(cmake make g++ zlib1g-dev libgtest-dev libstb-dev pkg-config locales
               mingw-w64 g++-mingw-w64-x86-64 g++-mingw-w64-i686 libz-mingw-w64-dev
               wine wine64 wine32:i386 python3-pil libnvtt-bin libbenchmark-dev
               clang libclang-rt-14-dev clang-tidy cppcheck valgrind zip unzip python3-pefile
               libcli11-dev nlohmann-json3-dev strace xvfb imagemagick fonts-wqy-microhei xdotool)

missing_packages() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
  done
}

# Installs what is missing when run as root; otherwise says what to install and fails.
ensure_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages; as root, run:" >&2
    echo "  dpkg --add-architecture i386 && apt-get update && apt-get install -y" $missing >&2
    return 1
  fi
  echo "Installing:" $missing
  if ! dpkg --print-foreign-architectures | grep -qx i386; then dpkg --add-architecture i386; fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
}

# wine takes its code page from LANG: zh_CN.UTF-8 gives code page 936, en_US.UTF-8 1252.
# zh_CN.GBK lets the native tests check a console in a non-UTF-8 locale.
ensure_locales() {
  local wanted=("zh_CN.UTF-8 UTF-8" "zh_CN.GBK GBK" "en_US.UTF-8 UTF-8") line changed=
  for line in "${wanted[@]}"; do
    local name=${line%% *}
    locale -a 2>/dev/null | grep -qix "$(echo "$name" | sed 's/UTF-8/utf8/I')" && continue
    if [ "$(id -u)" -ne 0 ]; then
      echo "Missing locale $name; as root, add \"$line\" to /etc/locale.gen and run locale-gen" >&2
      return 1
    fi
    grep -qx "$line" /etc/locale.gen 2>/dev/null || echo "$line" >> /etc/locale.gen
    changed=1
  done
  if [ -n "$changed" ]; then locale-gen >/dev/null; fi
}

# configure_and_build <build dir> [cmake arguments...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$repo" -B "$dir" "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log" >&2; return 1; }
  cmake --build "$dir" -j "$jobs" >"$dir.build.log" 2>&1 || { grep -E "error|warning" "$dir.build.log" | head -50 >&2; return 1; }
}

# Builds the two Windows configurations, then the native one that tests them all; its
# cmake arguments may follow (scripts/test points its tests at the release's programs).
build_all() {
  local werror=${LDPORTER_WERROR:-OFF}
  mkdir -p "$repo/build"
  configure_and_build "$repo/build/win64" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-mingw-w64-x86_64.cmake" \
    -DLDPORTER_WERROR="$werror" || return 1
  configure_and_build "$repo/build/win32" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-mingw-w64-i686-xp.cmake" \
    -DLDPORTER_WERROR="$werror" || return 1
  configure_and_build "$repo/build/native" -DLDPORTER_WERROR="$werror" \
    -DLDPORTER_WIN64_PROGRAM="$repo/build/win64/bin/ldporter.exe" \
    -DLDPORTER_WIN32_PROGRAM="$repo/build/win32/bin/ldporter_XP.exe" \
    -DLDPORTER_WIN64_KIT="$repo/build/win64/bin/ldkit.exe" \
    -DLDPORTER_WIN32_KIT="$repo/build/win32/bin/ldkit_XP.exe" \
    -DLDPORTER_WIN64_EXPLORER="$repo/build/win64/bin/ldexplorer.exe" \
    -DLDPORTER_WIN32_EXPLORER="$repo/build/win32/bin/ldexplorer_XP.exe" \
    -DLDPORTER_WIN64_LOCK_HOLDER="$repo/build/win64/bin/ldporter_lock_holder.exe" \
    -DLDPORTER_WIN32_LOCK_HOLDER="$repo/build/win32/bin/ldporter_lock_holder.exe" "$@" || return 1
}

# The sanitized native build (gcc, address and undefined-behaviour sanitizers): its unit
# and end-to-end tests are the sanitizer run of the suite.
build_sanitized() {
  configure_and_build "$repo/build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLDPORTER_SANITIZERS=address,undefined -DLDPORTER_WERROR="${LDPORTER_WERROR:-OFF}"
}

# The fuzz build (clang, libFuzzer, address and undefined-behaviour sanitizers); its tests
# run each fuzz target for LDPORTER_FUZZ_SECONDS (60 unless set).
build_fuzz() {
  CC=clang CXX=clang++ configure_and_build "$repo/build/fuzz" -DLDPORTER_FUZZ=ON \
    -DLDPORTER_FUZZ_SECONDS="${LDPORTER_FUZZ_SECONDS:-60}" -DLDPORTER_WERROR="${LDPORTER_WERROR:-OFF}"
}
