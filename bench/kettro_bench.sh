#!/bin/bash
# Throughput of kettro on a large text file, against enscript, a2ps and plain
# byte-copy loops, as the median of five runs each.
#
#   bench/kettro_bench.sh [path/to/kettro]
#
# kettro defaults to build/bin/kettro of this checkout.  KETTRO_BENCH_MB sets
# the size of the text (default 100 MB of 60-80 character lines);
# KETTRO_BENCH_RUNS the number of runs (default 5).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
kettro="$(realpath -m "${1:-$here/../build/bin/kettro}")"
megabytes="${KETTRO_BENCH_MB:-100}"
runs="${KETTRO_BENCH_RUNS:-5}"

if [[ ! -x "$kettro" ]]; then
    echo "kettro not found at $kettro; build it first (cmake --build build --target kettro)" >&2
    exit 1
fi
for tool in enscript a2ps; do
    if ! command -v "$tool" >/dev/null; then
        echo "installing $tool" >&2
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$tool" >/dev/null
    fi
done
cc_command="$(command -v cc || command -v gcc || command -v clang)"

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
input_bytes=$(stat -c %s "$work/input.txt")

# Plain byte-copy loops, the floor any converter that looks at every byte
# has to beat.
cat > "$work/copy_getc.c" <<'EOF'
#include <stdio.h>
int main(int argc, char** argv) {
    FILE* in = fopen(argv[1], "r");
    FILE* out = fopen(argv[2], "w");
    int c;
    if (!in || !out) return 1;
    while ((c = getc(in)) != EOF) putc(c, out);
    return fclose(out) != 0;
}
EOF
sed -e 's/getc(in)/getc_unlocked(in)/' -e 's/putc(c, out)/putc_unlocked(c, out)/' \
    "$work/copy_getc.c" > "$work/copy_getc_unlocked.c"
"$cc_command" -O2 -o "$work/copy_getc" "$work/copy_getc.c"
"$cc_command" -O2 -o "$work/copy_getc_unlocked" "$work/copy_getc_unlocked.c"

names=("kettro" "enscript -q -B -p" "a2ps -q -o" "getc/putc copy" "getc_unlocked copy")
commands=(
    "\"$kettro\" \"$work/input.txt\" \"$work/out.ps\""
    "enscript -q -B -p \"$work/out.ps\" \"$work/input.txt\""
    "a2ps -q -o \"$work/out.ps\" \"$work/input.txt\""
    "\"$work/copy_getc\" \"$work/input.txt\" \"$work/out.ps\""
    "\"$work/copy_getc_unlocked\" \"$work/input.txt\" \"$work/out.ps\""
)

# Median wall-clock seconds of $runs runs of one command (output to a file
# of the same file system as the input).
median_seconds() {
    local times=() start end
    for ((run = 0; run < runs; run++)); do
        rm -f "$work/out.ps"
        start=$(date +%s%N)
        eval "$1" >/dev/null 2>&1 || { echo "failed: $1" >&2; exit 1; }
        end=$(date +%s%N)
        times+=($((end - start)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

echo "input: $input_bytes bytes of 60-80 character lines; median of $runs runs"
cat "$work/input.txt" > /dev/null  # into the page cache before the first run
medians=()
for i in "${!names[@]}"; do
    medians[i]=$(median_seconds "${commands[i]}")
done

printf '%-22s %10s %10s %16s\n' "program" "seconds" "MiB/s" "kettro speed-up"
for i in "${!names[@]}"; do
    awk -v name="${names[i]}" -v ns="${medians[i]}" -v kns="${medians[0]}" -v bytes="$input_bytes" 'BEGIN {
        s = ns / 1e9
        printf "%-22s %10.3f %10.1f %15.1fx\n", name, s, bytes / 1048576 / s, ns / kns
    }'
done
