#!/usr/bin/env bash
# make_sample_archive takes an option for an option, never for the name of the archive to
# write: --help prints its usage, another option is refused, and neither writes a file.
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0

usage=$("$tool" --help)
status=$?
if [ "$status" -ne 0 ] || [[ "$usage" != usage:*"<archive file to write>"* ]]; then
  printf 'make_sample_archive --help gave status %s and:\n%s\n' "$status" "$usage"
  failed=1
fi
"$tool" --bogus 2>/dev/null
status=$?
if [ "$status" -ne 2 ]; then
  echo "make_sample_archive --bogus gave status $status"
  failed=1
fi
if [ -n "$(ls -A)" ]; then
  echo "files written: $(ls -A)"
  failed=1
fi
"$tool" sample.bin && [ -s sample.bin ] || { echo "no sample archive written"; failed=1; }
exit "$failed"
