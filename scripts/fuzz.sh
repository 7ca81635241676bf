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

# Sources of each target: its fuzzer and the sources it exercises. A new target is one more line here.
declare -A sources=(
  [ofx]="tests/fuzz/ofx_fuzzer.cpp src/import/YMOFXReader.cpp src/import/OfxTags.cpp src/import/OfxNumbers.cpp src/import/LineSource.cpp src/import/TextEncoding.cpp"
  [fixedwidth]="tests/fuzz/fixedwidth_fuzzer.cpp src/import/LineSource.cpp src/import/TextEncoding.cpp src/import/FixedWidthRecord.cpp src/import/FebrabanFile.cpp src/import/TxtFile.cpp src/db/Cents.cpp src/import/ReaderTraits.cpp"
)

usage() {
  echo "usage: $0 TARGET [SECONDS [LIBFUZZER OPTIONS...]]   (targets: ${!sources[*]})" >&2
  exit 2
}

target=${1:-}
seconds=${2:-60}
[ -n "$target" ] && [ -n "${sources[$target]:-}" ] || usage
[[ "$seconds" =~ ^[0-9]+$ ]] || usage

command -v clang++ >/dev/null || { echo "clang++ is needed (Debian package clang)" >&2; exit 1; }

# Headers come from the sources' own folders and from src/db (ModuleError, which every reader throws).
includes=(-Isrc/db)
for source in ${sources[$target]}; do
  includes+=("-I$(dirname "$source")")
done

build=build-fuzz
binary=$build/${target}_fuzzer
mkdir -p "$build/corpus-$target" "$build/crashes-$target"

# shellcheck disable=SC2086 # pkg-config prints several flags
clang++ -std=c++20 -fPIC -g -O1 \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  "${includes[@]}" $(pkg-config --cflags Qt6Core) \
  ${sources[$target]} \
  $(pkg-config --libs Qt6Core) \
  -o "$binary"

options=(-max_total_time="$seconds" -artifact_prefix="$build/crashes-$target/" -print_final_stats=1 "${@:3}")
[ -f "tests/fuzz/$target.dict" ] && options+=(-dict="tests/fuzz/$target.dict")

"$binary" "${options[@]}" "$build/corpus-$target" "tests/fuzz/corpus/$target"
