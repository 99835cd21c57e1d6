#!/usr/bin/env bash
# The release archives hold what the README promises and nothing else, the Windows README
# and third-party notices have Windows line ends, and the Linux programs that come out of
# its archive are the ones that were built.
#   tests/release/release_archives_test.sh <release dir> <version> <built ldporter>
set -uo pipefail
dir=$1 version=$2 built=$3
zip=$dir/ldporter-$version-windows.zip
tarball=$dir/ldporter-$version-linux-x86_64.tar.gz
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

members=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$members" = "README.txt THIRD-PARTY-NOTICES.txt ldexplorer.exe ldexplorer_XP.exe ldkit.exe ldkit_XP.exe ldporter.exe ldporter_XP.exe " ] ||
  fail "the zip holds: $members"
for text in README.txt THIRD-PARTY-NOTICES.txt; do
  lines=$(unzip -p "$zip" "$text" | wc -l)
  crlf=$(unzip -p "$zip" "$text" | grep -c $'\r$')
  [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "$text in the zip: $crlf of $lines lines end in CR LF"
done

folder=ldporter-$version-linux-x86_64
members=$(tar -tzf "$tarball" | sort | tr '\n' ' ')
[ "$members" = "$folder/ $folder/README.txt $folder/THIRD-PARTY-NOTICES.txt $folder/ldkit $folder/ldporter " ] || fail "the tarball holds: $members"

unpacked=$dir/unpacked/linux/$folder/ldporter
[ -x "$unpacked" ] || fail "$unpacked is not an executable"
# Without arguments the program prints its usage and waits for a key: stdin is at its end.
[ "$("$unpacked" </dev/null)" = "$("$built" </dev/null)" ] || fail "the unpacked program prints another usage"
kit=$dir/unpacked/linux/$folder/ldkit
[ -x "$kit" ] || fail "$kit is not an executable"
[ "$("$kit" --help)" = "$("$(dirname "$built")/ldkit" --help)" ] || fail "the unpacked ldkit prints another help"
exit $((failures > 0))
