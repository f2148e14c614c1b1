#!/usr/bin/env bash
# Loading a list of 1,000,000 ISBN lines with de-duplication against `awk '!seen[$0]++'` on the same
# file (the one batch_bench writes). Prints both wall times, the best of three, and their ratio.
#
#   bench/compare-awk.sh [build-dir]     (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
bench="$build/bench/batch_bench"
[ -x "$bench" ] || { echo "build first: cmake --preset default && cmake --build --preset default" >&2; exit 2; }

ours=$("$bench" --benchmark_filter='dedupe:1' --benchmark_repetitions=3 --benchmark_format=json |
  python3 -c 'import json,sys; r=json.load(sys.stdin)["benchmarks"]; print(min(b["real_time"] for b in r if b.get("run_type")=="iteration")/1000)')
list="${TMPDIR:-/tmp}/brevora-bench-isbn-1m.txt"
python3 - "$ours" "$list" <<'PY'
import subprocess, sys, time
ours, path = float(sys.argv[1]), sys.argv[2]
best = None
for _ in range(3):
    start = time.perf_counter()
    subprocess.run(["awk", "!seen[$0]++", path], stdout=subprocess.DEVNULL, check=True)
    took = time.perf_counter() - start
    best = took if best is None else min(best, took)
print(f"brevora {ours:.3f} s   awk {best:.3f} s   ratio {ours / best:.2f}")
PY
