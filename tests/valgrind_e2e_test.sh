#!/usr/bin/env bash
# One representative run of an operation under valgrind, on the demo's sample archive:
# export of every entry with its textures, or import of edited entries (in place and
# appended, plain and compressed). Fails on any memory error or leak valgrind reports.
#   tests/valgrind_e2e_test.sh export|import <ldporter> <make_sample_archive>
set -euo pipefail
operation=$1 program=$2 make_sample=$3
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$make_sample" LINKDATA_A_ENG.BIN

under_valgrind() {
  valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --log-file="$work/valgrind.log" "$program" "$@" </dev/null >"$work/output" || {
    echo "ldporter $* under valgrind failed (status $?):"
    cat "$work/valgrind.log" "$work/output"
    exit 1
  }
}
count() { grep -c "$1" "$work/output" || true; }

case $operation in
  export)
    under_valgrind e 3 0 100 y
    lines=$(count "成功")
    textures=$(find Extracted/A/Textures -name '*.dds' | wc -l)
    [ "$lines" -eq 14 ] && [ "$textures" -eq 4 ] || { echo "exported $lines entries, $textures textures:"; cat output; exit 1; }
    ;;
  import)
    "$program" e 3 0 100 >/dev/null
    cp Extracted/A/00000.data Import/A/                     # plain, in place
    cp Extracted/A/00002.data Import/A/                     # compressed, in place
    { cat Extracted/A/00001.data; head -c 5000 /dev/urandom; } >Import/A/00001.data  # compressed, appended
    head -c 3000 /dev/urandom >Import/A/00006.data          # plain, appended
    under_valgrind i 3
    lines=$(count "成功")
    [ "$lines" -eq 4 ] || { echo "imported $lines files:"; cat output; exit 1; }
    ;;
  *)
    echo "usage: $0 export|import <ldporter> <make_sample_archive>" >&2
    exit 2
    ;;
esac
echo "ldporter $operation under valgrind: no error"
