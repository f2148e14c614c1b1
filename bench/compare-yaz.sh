#!/usr/bin/env bash
# brevora-marc rows against yaz-marcdump -o line, both as whole processes on the same file of about
# 100 MB: the well-formed records of ../shared/marc-samples repeated. Prints hyperfine's table and the ratio
# of the two times, brevora-marc's over yaz's.
#
#   bench/compare-yaz.sh [build-dir]     (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
tool="$build/tools/brevora-marc/brevora-marc"
samples=../shared/marc-samples
[ -x "$tool" ] || { echo "build first: cmake --preset default && cmake --build --preset default" >&2; exit 2; }
[ -d "$samples" ] || { echo "no sample records at $samples" >&2; exit 2; }
command -v yaz-marcdump >/dev/null || { echo "yaz-marcdump is missing: scripts/setup installs it" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
one="$work/once.mrc"
big="$work/big.mrc"
# The damaged samples are left out: yaz stops or resynchronises differently on them, which is not speed.
for f in "$samples"/*; do
  case "$f" in *BROKEN*|*ODD*|*BADLENGTHS*|*.json|*.md) continue ;; esac
  cat "$f" >>"$one"
done
size=$(stat -c %s "$one")
repeat=$(( (100 * 1000 * 1000 + size - 1) / size ))
for _ in $(seq "$repeat"); do cat "$one"; done >"$big"
echo "file: $(stat -c %s "$big") bytes, $repeat copies of $size bytes of samples"
echo "rows: $("$tool" rows "$big" 2>/dev/null | wc -l) from brevora-marc"

# yaz-marcdump exits 5 on this concatenation though it prints every record, hence --ignore-failure.
hyperfine --ignore-failure --warmup 1 --runs 5 \
  -n yaz-marcdump "yaz-marcdump -o line $big >/dev/null" \
  -n brevora-marc "$tool rows $big >/dev/null 2>&1"

# On a shared machine the pace changes from one second to the next, which can favour either side of
# hyperfine's runs one after the other: the ratio is taken from pairs run back to back instead, and the
# median pair's is the figure.
python3 - "$tool" "$big" <<'PY'
import statistics, subprocess, sys, time
tool, big = sys.argv[1], sys.argv[2]
def took(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start
ratios = []
for _ in range(9):
    yaz = took(["yaz-marcdump", "-o", "line", big])
    ours = took([tool, "rows", big])
    ratios.append(ours / yaz)
    print(f"  pair: yaz-marcdump {yaz:.3f} s, brevora-marc {ours:.3f} s, ratio {ours / yaz:.2f}")
print(f"brevora-marc rows takes {statistics.median(ratios):.2f} of yaz-marcdump -o line's time "
      f"(median of {len(ratios)} pairs; {min(ratios):.2f} to {max(ratios):.2f})")
PY
