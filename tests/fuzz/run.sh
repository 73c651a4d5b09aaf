#!/usr/bin/env bash
# Builds every fuzz target of this folder with clang's libFuzzer and runs each for a bounded time.
#
#   tests/fuzz/run.sh [SECONDS]      (default 30 seconds a target)
#
# A target is a file NAME_fuzz.cpp defining LLVMFuzzerTestOneInput; its line "// sources: ..."
# names the project sources it links, relative to the top of the tree (patterns allowed), and an optional line
# "// libs: ..." the libraries (-lNAME) it needs, and an optional line "// pkg-config: ..." packages
# whose compile and link flags pkg-config gives. Crashes, leaks and
# undefined behaviour stop the run with a non-zero status and leave the input that caused them in
# the work directory (printed). Without clang and its fuzzer runtime the script says so and
# succeeds: the fuzzers are an extra, not a build requirement.
set -euo pipefail
seconds=${1:-30}
top=$(cd "$(dirname "$0")/../.." && pwd)
cxx=${FUZZ_CXX:-clang++}
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx not found, skipped"
  exit 0
fi
work=${FUZZ_WORK:-$(mktemp -d /tmp/vendalo-fuzz-XXXXXX)}
mkdir -p "$work"
probe="$work/probe.cpp"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe"
if ! "$cxx" -fsanitize=fuzzer "$probe" -o "$work/probe" 2>/dev/null; then
  echo "fuzz: $cxx cannot build libFuzzer targets, skipped"
  exit 0
fi

status=0
for target in "$top"/tests/fuzz/*_fuzz.cpp; do
  name=$(basename "$target" .cpp)
  sources=$(sed -n 's#^// sources: ##p' "$target")
  srcs=()
  # An entry may be a pattern ("platform/recmgr/*.cpp"), so that a new source of a library
  # needs no change here.
  for s in $sources; do
    for f in "$top"/$s; do srcs+=("$f"); done
  done
  libs=()
  for l in $(sed -n 's#^// libs: ##p' "$target"); do libs+=("$l"); done
  packages=$(sed -n 's#^// pkg-config: ##p' "$target")
  if [ -n "$packages" ]; then
    for l in $(pkg-config --cflags --libs $packages); do libs+=("$l"); done
  fi
  echo "fuzz: building $name"
  "$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$top" "$target" "${srcs[@]}" ${libs[@]+"${libs[@]}"} -o "$work/$name"
  mkdir -p "$work/$name.corpus"
  echo "fuzz: running $name for ${seconds}s"
  if ! (cd "$work" && "./$name" -max_total_time="$seconds" -timeout=10 -max_len=8192 -print_final_stats=0 \
          "$name.corpus" > "$name.log" 2>&1); then
    echo "fuzz: $name FAILED; see $work/$name.log and the crash- file there"
    tail -30 "$work/$name.log"
    status=1
  fi
done
[ "$status" = 0 ] && [ -z "${FUZZ_WORK:-}" ] && rm -rf "$work"
exit "$status"
