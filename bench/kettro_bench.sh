#!/bin/bash
# Time of kettro converting a large text to a file, against cp of the same
# bytes: the median of several runs each, the runs of the two interleaved so
# that both see the same load on the machine.
#
#   bench/kettro_bench.sh [path/to/kettro]
#
# kettro defaults to build/bin/kettro of this checkout.  KETTRO_BENCH_MB sets
# the size of the text (default 100 MB of report-like lines of 60 to 80
# characters); KETTRO_BENCH_RUNS the number of runs (default 5).  The files
# go to TMPDIR (default /tmp).
#
# Prints the medians and two ratios: kettro against a plain cp of its
# output (goal: at most 1.2), and against cp followed by an fsync of the
# copy, since kettro synchronises its output before it takes the old
# file's place and cp does not.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
kettro="$(realpath -m "${1:-$here/../build/bin/kettro}")"
megabytes="${KETTRO_BENCH_MB:-100}"
runs="${KETTRO_BENCH_RUNS:-5}"

if [[ ! -x "$kettro" ]]; then
    echo "kettro not found at $kettro; build it first (cmake --build build --target kettro)" >&2
    exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/kettro_bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The text: a 1 MB block of report-like lines of 60 to 80 characters (words,
# numbers, now and then parentheses and a backslash), repeated.
awk -v seed=7 'BEGIN {
    srand(seed)
    count = split("bolt load flange gasket hub stress moment operating seating (psi) (in-lb) W=1234.5 Sa=25000 C:\\QMR", words, " ")
    total = 0
    while (total < 1048576) {
        target = 60 + int(rand() * 21)
        line = ""
        while (length(line) < target) line = line words[1 + int(rand() * count)] " "
        line = substr(line, 1, target)
        print line
        total += target + 1
    }
}' > "$work/block.txt"
for ((i = 0; i < megabytes; i++)); do cat "$work/block.txt"; done > "$work/input.txt"
"$kettro" "$work/input.txt" "$work/reference.ps"
input_bytes=$(stat -c %s "$work/input.txt")
output_bytes=$(stat -c %s "$work/reference.ps")

# Wall-clock nanoseconds of one run of a command, its output removed first.
run_once() {
    rm -f "$work/out.ps"
    sync
    local start end
    start=$(date +%s%N)
    eval "$1" >/dev/null 2>&1 || { echo "failed: $1" >&2; exit 1; }
    end=$(date +%s%N)
    echo $((end - start))
}

names=("kettro" "cp" "cp + fsync")
commands=(
    "\"$kettro\" \"$work/input.txt\" \"$work/out.ps\""
    "cp \"$work/reference.ps\" \"$work/out.ps\""
    "cp \"$work/reference.ps\" \"$work/out.ps\" && sync \"$work/out.ps\""
)
times=("" "" "")
cat "$work/input.txt" "$work/reference.ps" > /dev/null  # into the page cache
for ((run = 0; run < runs; run++)); do
    for i in "${!names[@]}"; do
        times[i]+="$(run_once "${commands[i]}") "
    done
done
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | sed -n "$(((runs + 1) / 2))p"; }

echo "input: $input_bytes bytes, output: $output_bytes bytes; median of $runs runs"
printf '%-12s %10s %10s\n' "program" "seconds" "MiB/s out"
medians=()
for i in "${!names[@]}"; do
    medians[i]=$(median "${times[i]}")
    awk -v name="${names[i]}" -v ns="${medians[i]}" -v bytes="$output_bytes" \
        'BEGIN { printf "%-12s %10.3f %10.1f\n", name, ns / 1e9, bytes / 1048576 / (ns / 1e9) }'
done
awk -v k="${medians[0]}" -v c="${medians[1]}" -v s="${medians[2]}" 'BEGIN {
    printf "kettro / cp:           %.2f (goal: at most 1.2)\n", k / c
    printf "kettro / (cp + fsync): %.2f\n", k / s
}'
