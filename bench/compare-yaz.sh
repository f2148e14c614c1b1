#!/usr/bin/env bash
# brevora-marc rows against yaz-marcdump -o line, both as whole processes on the same file of about
# 100 MB: the well-formed records of ../shared/marc-samples repeated. Prints hyperfine's table and the ratio.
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
hyperfine --ignore-failure --warmup 1 --runs 5 --export-json "$work/times.json" \
  -n yaz-marcdump "yaz-marcdump -o line $big >/dev/null" \
  -n brevora-marc "$tool rows $big >/dev/null 2>&1"

python3 - "$work/times.json" <<'PY' 2>/dev/null || awk 'BEGIN{print "(ratio: see the mean times above)"}'
import json, sys
runs = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
print("brevora-marc rows is %.2f times as fast as yaz-marcdump -o line" % (runs["yaz-marcdump"] / runs["brevora-marc"]))
PY
