#!/usr/bin/env bash
# brevora-marc against yaz-marcdump, both as whole processes on the same file of about 100 MB: the
# well-formed records of ../shared/marc-samples repeated, once as they are (GBK for the Chinese ones) and
# once written by brevora-marc as standard ISO 2709 in UTF-8. For each file and each of the modes rows,
# mrc and marcxml (yaz: -o line, -o marc, -o marcxml), prints the ratio of the two times, brevora-marc's
# over yaz's.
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
utf8="$work/big-utf8.mrc"
# The damaged samples are left out: yaz stops or resynchronises differently on them, which is not speed.
for f in "$samples"/*; do
  case "$f" in *BROKEN*|*ODD*|*BADLENGTHS*|*.json|*.md) continue ;; esac
  cat "$f" >>"$one"
done
size=$(stat -c %s "$one")
repeat=$(( (100 * 1000 * 1000 + size - 1) / size ))
for _ in $(seq "$repeat"); do cat "$one"; done >"$big"
"$tool" --output-encoding utf-8 mrc "$one" >"$work/once-utf8.mrc" 2>/dev/null || true
size8=$(stat -c %s "$work/once-utf8.mrc")
for _ in $(seq $(( (100 * 1000 * 1000 + size8 - 1) / size8 ))); do cat "$work/once-utf8.mrc"; done >"$utf8"
echo "files: $(stat -c %s "$big") bytes as they are, $(stat -c %s "$utf8") bytes in UTF-8"

# On a shared machine the pace changes from one second to the next, which can favour either side of
# runs one after the other: the ratio is taken from pairs run back to back, and the median pair's is
# the figure. yaz-marcdump exits 5 on these concatenations though it prints every record.
python3 - "$tool" "$big" "$utf8" <<'PY'
import statistics, subprocess, sys, time
tool, big, utf8 = sys.argv[1:4]
def took(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start
for name, path, encoding in (("as they are", big, "gbk"), ("UTF-8", utf8, "utf-8")):
    for mode, yazmode in (("rows", "line"), ("mrc", "marc"), ("marcxml", "marcxml")):
        ratios, ours_s, yaz_s = [], [], []
        for _ in range(5):
            yaz = took(["yaz-marcdump", "-o", yazmode, path])
            ours = took([tool, "--encoding", encoding, mode, path])
            ratios.append(ours / yaz)
            ours_s.append(ours)
            yaz_s.append(yaz)
        print(f"{name:11} {mode:7}: brevora-marc {statistics.median(ours_s):.2f} s, "
              f"yaz-marcdump -o {yazmode} {statistics.median(yaz_s):.2f} s, "
              f"ratio {statistics.median(ratios):.2f} ({min(ratios):.2f} to {max(ratios):.2f})")
PY
