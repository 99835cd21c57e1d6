#!/usr/bin/env bash
# The XP import check reports exactly the imports XP lacks, and fails on them.
set -u
here=$(dirname "$0")
report=$("$here/../scripts/check-xp-imports" --listing "$here/fixtures/post_xp_imports.objdump.txt" 2>&1)
status=$?
expected=$'imports that Windows XP lacks:\n  kernel32.dll GetTickCount64\n  msvcrt.dll wcscpy_s'
if [ "$status" -ne 1 ] || [ "$report" != "$expected" ]; then
  printf 'check-xp-imports gave status %s and:\n%s\n' "$status" "$report"
  exit 1
fi
