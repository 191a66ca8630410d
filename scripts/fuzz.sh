#!/bin/sh
# Builds every fuzz/NAME_fuzzer.cpp with clang's libFuzzer and runs each for
# FUZZ_SECONDS seconds (60 unless told), with the dictionary fuzz/NAME.dict
# where there is one. Each fuzzer works on a copy of its
# corpus fuzz/corpus/NAME/ inside the build directory, so what it grows stays
# out of the repository; an input that fails is kept beside it, and the run
# fails.
set -eu
cd "$(dirname "$0")/.."

build_dir=${FUZZ_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
generator=""
if command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi

cmake -S fuzz -B "$build_dir" $generator -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build_dir"

passed=0
failed=0
for source in fuzz/*_fuzzer.cpp; do
    [ -e "$source" ] || continue
    fuzzer=$(basename "$source" .cpp)
    name=${fuzzer%_fuzzer}
    corpus="$build_dir/corpus/$name"
    findings="$build_dir/findings/$name"
    mkdir -p "$corpus" "$findings"
    if [ -d "fuzz/corpus/$name" ]; then cp -R "fuzz/corpus/$name/." "$corpus/"; fi

    # A fuzzer's dictionary, fuzz/NAME.dict, gives mutations whole words
    # to insert, such as the bytes of a key.
    dictionary=""
    if [ -f "fuzz/$name.dict" ]; then dictionary="-dict=fuzz/$name.dict"; fi

    echo "fuzz: $fuzzer for $seconds s"
    log="$build_dir/$fuzzer.log"
    # A hang is a fault too: no single input may take ten seconds.
    if "$build_dir/$fuzzer" -max_total_time="$seconds" -timeout=10 $dictionary \
        -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1; then
        passed=$((passed + 1))
        grep '^Done' "$log" || true
    else
        failed=$((failed + 1))
        tail -n 60 "$log"
        echo "fuzz: $fuzzer failed; the input is in $findings/"
    fi
done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
