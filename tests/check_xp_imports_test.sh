#!/usr/bin/env bash
# The XP check reports exactly what makes an executable unfit for XP, and fails on it:
# each listing below has one fault.
set -u
here=$(dirname "$0")
failed=0
# expect_failure <listing> <report>
expect_failure() {
  local report status
  report=$("$here/../scripts/check-xp-imports" --listing "$here/fixtures/$1" 2>&1)
  status=$?
  if [ "$status" -ne 1 ] || [ "$report" != "$2" ]; then
    printf 'check-xp-imports on %s gave status %s and:\n%s\n' "$1" "$status" "$report"
    failed=1
  fi
}
expect_failure post_xp_imports.objdump.txt $'imports that Windows XP lacks:\n  kernel32.dll GetTickCount64\n  msvcrt.dll wcscpy_s'
expect_failure not_large_address_aware.objdump.txt \
  'not large-address-aware (characteristics 0x106): link with -Wl,--large-address-aware'
exit "$failed"
