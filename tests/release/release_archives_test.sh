#!/usr/bin/env bash
# The release archives hold what the README promises and nothing else, the Windows README
# has Windows line ends, and the Linux programs that come out of its archive are the ones
# that were built.
#   tests/release/release_archives_test.sh <release dir> <version> <built ldporter>
set -uo pipefail
dir=$1 version=$2 built=$3
zip=$dir/ldporter-$version-windows.zip
tarball=$dir/ldporter-$version-linux-x86_64.tar.gz
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

members=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$members" = "README.txt ldexplorer.exe ldexplorer_XP.exe ldkit.exe ldkit_XP.exe ldporter.exe ldporter_XP.exe " ] || fail "the zip holds: $members"
lines=$(unzip -p "$zip" README.txt | wc -l)
crlf=$(unzip -p "$zip" README.txt | grep -c $'\r$')
[ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "README.txt in the zip: $crlf of $lines lines end in CR LF"

folder=ldporter-$version-linux-x86_64
members=$(tar -tzf "$tarball" | sort | tr '\n' ' ')
[ "$members" = "$folder/ $folder/README.txt $folder/ldkit $folder/ldporter " ] || fail "the tarball holds: $members"

unpacked=$dir/unpacked/linux/$folder/ldporter
[ -x "$unpacked" ] || fail "$unpacked is not an executable"
# Without arguments the program prints its usage and waits for a key: stdin is at its end.
[ "$("$unpacked" </dev/null)" = "$("$built" </dev/null)" ] || fail "the unpacked program prints another usage"
kit=$dir/unpacked/linux/$folder/ldkit
[ -x "$kit" ] || fail "$kit is not an executable"
[ "$("$kit" --help)" = "$("$(dirname "$built")/ldkit" --help)" ] || fail "the unpacked ldkit prints another help"
exit $((failures > 0))
