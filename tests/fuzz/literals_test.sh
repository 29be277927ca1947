#!/usr/bin/env bash
# The GBK conversion of the fuzz build: the sample compiled by g++ (GBK execution character set) and by
# clang over its converted copy prints the same bytes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
converter=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
cp "$here/literals_sample.cpp" "$work/src/"
python3 "$converter" "$work/src" "$work/converted"
g++ -std=c++20 -finput-charset=UTF-8 -fexec-charset=GBK "$work/src/literals_sample.cpp" -o "$work/gcc"
clang++ -std=c++20 "$work/converted/literals_sample.cpp" -o "$work/clang"
"$work/gcc" > "$work/gcc.txt"
"$work/clang" > "$work/clang.txt"
diff "$work/gcc.txt" "$work/clang.txt"
# The texts really are GBK: "中" is D6 D0, and the u8 literal stayed UTF-8.
grep -q '^D6D061CEC462$' "$work/gcc.txt"
grep -q '^E4BF9DE68C81' "$work/gcc.txt"
echo "literals: same bytes"
