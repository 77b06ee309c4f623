#!/bin/bash
# qmr check on many processors against one: the same batch of design files
# checked with -j 1 and with -j N (default 8), named in a list and on the
# command line, the outputs compared byte for byte, and the ratios of the
# median times printed.
#
#   bench/qmr_check_parallel.sh [path/to/qmr]
#
# qmr defaults to build/bin/qmr of this checkout.  QMR_BENCH_DESIGNS sets the
# batch (default 100000: the examples, copied in turn), QMR_BENCH_JOBS the N
# (default 8), QMR_BENCH_RUNS the runs of each (default 5; the medians are
# compared, since a shared machine's pace changes from one run to the next
# by a third); the files go to TMPDIR (default /tmp).  Needs python3.  The
# goal is a ratio of at least 6 with 8 jobs on a machine with 8 processors
# free.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
qmr="$(realpath -m "${1:-$here/../build/bin/qmr}")"
designs="${QMR_BENCH_DESIGNS:-100000}"
jobs="${QMR_BENCH_JOBS:-8}"

if [[ ! -x "$qmr" ]]; then
    echo "qmr not found at $qmr; build it first (cmake --build build --target qmr)" >&2
    exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/qmr_check_parallel.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
examples=("$here"/../examples/*.qmr)
seq -f 'd%06g.qmr' 0 $((designs - 1)) > names
# Name k is a copy of example k mod the number of examples, a thousand
# names to each tee.
for e in "${!examples[@]}"; do
    xargs -a <(awk -v e="$e" -v n="${#examples[@]}" '(NR - 1) % n == e' names) -n 1000 \
        sh -c 'tee "$@" < "$0" > /dev/null' "${examples[e]}"
done
ulimit -s $((64 * 1024)) 2>/dev/null || ulimit -s unlimited 2>/dev/null || true
# The new files written out first: the system's writing them back while
# the designs are opened would be timed as qmr's.
sync

# `qmr check` with -j 1 and with -j N over the batch, QMR_BENCH_RUNS times
# each (default 5), the two taken in turn so that both meet the machine's
# changes of pace alike; the outputs to `2`-one.txt and `2`-many.txt.  The
# names go as `1`: "list", through --files-from (how a batch this long is
# named: its 1.2 MB of names is more than a command line holds by default,
# which is why the stack limit is raised above), or "arguments", on the
# command line, where the system's handing over of 100,000 arguments (some
# 20 ms) runs in turn before qmr starts.  Prints the median seconds of each.
# Timed from qmr's start to its exit by python3: timed around the shell's
# own start of a program with 100,000 arguments, the shell's work of
# handing them over (some 0.1 s, as long as qmr -j 8 takes) would count as
# qmr's.  A first run warms the file cache for both.
medians() {
    python3 - "$qmr" "$jobs" "${QMR_BENCH_RUNS:-5}" "$1" "$2" <<'TIMED'
import statistics, subprocess, sys, time
qmr, jobs, runs, naming, prefix = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
# The command line made as bytes before the clock starts: python's own
# encoding of 100,000 names (some 6 ms) is no work of qmr's.
with open("names", "rb") as listed:
    names = listed.read().split() if naming == "arguments" else [b"--files-from", b"names"]
def seconds(run_jobs, output):
    command = [qmr.encode(), b"check", *names, b"--moment", b"1000", b"-j", run_jobs.encode()]
    with open(output, "wb") as out:
        start = time.perf_counter()
        checked = subprocess.run(command, stdout=out, stderr=subprocess.DEVNULL)
        taken = time.perf_counter() - start
    if checked.returncode not in (0, 2):
        sys.exit(f"qmr check -j {run_jobs} ended with status {checked.returncode}")
    return taken
seconds("1", "/dev/null")
one, many = [], []
for _ in range(runs):
    one.append(seconds("1", prefix + "-one.txt"))
    many.append(seconds(jobs, prefix + "-many.txt"))
print(f"{statistics.median(one):.6f} {statistics.median(many):.6f}")
TIMED
}

read -r list_one list_many < <(medians list listed)
read -r arguments_one arguments_many < <(medians arguments given)
for output in listed-many.txt given-one.txt given-many.txt; do
    if ! cmp -s listed-one.txt "$output"; then
        echo "qmr check wrote other bytes to $output than -j 1 of the list" >&2
        exit 1
    fi
done
printf 'designs %d, processors available %d, runs %d\n' "$designs" "$(nproc)" "${QMR_BENCH_RUNS:-5}"
printf 'names in a list:       -j 1 %.2f s, -j %d %.3f s (medians), ratio %.2f (goal 6 with 8 jobs on 8 processors)\n' \
    "$list_one" "$jobs" "$list_many" "$(echo "$list_one / $list_many" | bc -l)"
printf 'names as arguments:    -j 1 %.2f s, -j %d %.3f s (medians), ratio %.2f\n' \
    "$arguments_one" "$jobs" "$arguments_many" "$(echo "$arguments_one / $arguments_many" | bc -l)"
