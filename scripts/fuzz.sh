#!/usr/bin/env bash
# Builds a libFuzzer target with clang (address and undefined-behaviour sanitizers) into build-fuzz/ and runs it.
#
#   scripts/fuzz.sh TARGET [SECONDS [LIBFUZZER OPTIONS...]]      SECONDS defaults to 60
#
# The seeds of tests/fuzz/corpus/TARGET/ are only read; what the fuzzer finds goes to build-fuzz/corpus-TARGET/
# and inputs that break the target to build-fuzz/crashes-TARGET/. Replay one with build-fuzz/TARGET_fuzzer FILE.
# tests/fuzz/TARGET.dict, when present, is the fuzzer's dictionary.
set -euo pipefail
cd "$(dirname "$0")/.."

# The targets are the fuzzers of tests/fuzz, built by CMake (EXTRATO_FUZZERS) on the libraries the product links.
targets=()
for source in tests/fuzz/*_fuzzer.cpp; do
  name=$(basename "$source" .cpp)
  targets+=("${name%_fuzzer}")
done

usage() {
  echo "usage: $0 TARGET [SECONDS [LIBFUZZER OPTIONS...]]   (targets: ${targets[*]})" >&2
  exit 2
}

target=${1:-}
seconds=${2:-60}
[ -n "$target" ] && [ -f "tests/fuzz/${target}_fuzzer.cpp" ] || usage
[[ "$seconds" =~ ^[0-9]+$ ]] || usage

command -v clang++ >/dev/null || { echo "clang++ is needed (Debian package clang)" >&2; exit 1; }

build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXTRATO_FUZZERS=ON >/dev/null
cmake --build "$build" --target "${target}_fuzzer" -j "$(nproc)" >/dev/null
binary=$build/tests/fuzz/${target}_fuzzer
mkdir -p "$build/corpus-$target" "$build/crashes-$target"

options=(-max_total_time="$seconds" -artifact_prefix="$build/crashes-$target/" -print_final_stats=1 "${@:3}")
[ -f "tests/fuzz/$target.dict" ] && options+=(-dict="tests/fuzz/$target.dict")

"$binary" "${options[@]}" "$build/corpus-$target" "tests/fuzz/corpus/$target"
