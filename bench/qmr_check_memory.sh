#!/bin/bash
# Peak memory of qmr check over a large batch of design files, at a tenth of
# the batch and at the whole of it: the check keeps nothing per design (each
# line is written as it is done), so the two differ only by what holding the
# file names costs.
#
#   bench/qmr_check_memory.sh [path/to/qmr]
#
# qmr defaults to build/bin/qmr of this checkout.  QMR_BENCH_DESIGNS sets the
# batch (default 100000 copies of the raised-face example); the files go to
# TMPDIR (default /tmp).  Needs GNU time (/usr/bin/time, Debian package time).
#
# Prints the peak resident set size of each run in MB, the growth per
# design between them, for the names in a list (--files-from) and on the
# command line, and whether the whole batch named in a list stays under the
# goal of 15 MB.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
qmr="$(realpath -m "${1:-$here/../build/bin/qmr}")"
designs="${QMR_BENCH_DESIGNS:-100000}"
goal_kb=$((15 * 1024))

if [[ ! -x "$qmr" ]]; then
    echo "qmr not found at $qmr; build it first (cmake --build build --target qmr)" >&2
    exit 1
fi
if [[ ! -x /usr/bin/time ]]; then
    echo "GNU time is needed at /usr/bin/time (Debian package time)" >&2
    exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/qmr_check_memory.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp "$here/../examples/raised_face_integral.qmr" "$work/base"
cd "$work"
# The copies, a thousand names to each tee.
seq -f 'd%06g.qmr' 0 $((designs - 1)) > names
xargs -a names -n 1000 sh -c 'tee "$@" < base > /dev/null' tee
# So many names on one command line need more room than the usual 2 MB.
ulimit -s $((64 * 1024)) 2>/dev/null || ulimit -s unlimited 2>/dev/null || true

# Peak RSS in KB of qmr check over the first `count` designs, named as `2`:
# "list", in a file given to --files-from (how a batch this long is named),
# or "arguments", on the command line (where the names are held twice: the
# arguments themselves and qmr's list of them).
peak_kb() {
    local count="$1" naming="$2"
    head -n "$count" names > listed
    if [[ "$naming" == list ]]; then
        /usr/bin/time -f '%M' -o rss "$qmr" check --files-from listed --moment 1000 > table 2> /dev/null ||
            [[ $? -eq 2 ]]
    else
        mapfile -t batch < listed
        /usr/bin/time -f '%M' -o rss "$qmr" check "${batch[@]}" --moment 1000 > table 2> /dev/null || [[ $? -eq 2 ]]
    fi
    local lines
    lines=$(wc -l < table)
    if [[ "$lines" -ne $((count + 2)) ]]; then
        echo "qmr check wrote $lines lines for $count designs" >&2
        exit 1
    fi
    tail -n 1 rss  # after "Command exited with non-zero status 2"
}

tenth=$((designs / 10))
missed=0
for naming in list arguments; do
    small_kb=$(peak_kb "$tenth" "$naming")
    large_kb=$(peak_kb "$designs" "$naming")
    per_design=$(( (large_kb - small_kb) * 1024 / (designs - tenth) ))
    awk -v n="$naming" -v a="$tenth" -v sa="$small_kb" -v b="$designs" -v sb="$large_kb" -v g="$per_design" 'BEGIN {
        printf "qmr check, names as %s, peak RSS: %d designs %.1f MB, %d designs %.1f MB; %d bytes per design more\n",
            n, a, sa / 1024, b, sb / 1024, g
    }'
    if [[ "$naming" == list && "$large_kb" -ge "$goal_kb" ]]; then missed=1; fi
done
if [[ "$missed" -eq 0 ]]; then
    echo "goal met: under 15 MB at $designs designs named in a list"
else
    echo "goal missed: 15 MB at $designs designs named in a list"
fi
