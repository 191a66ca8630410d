#!/bin/sh
# A build directory is configured afresh when it was made for another source
# tree (a checkout copied or moved with its build directory), and left alone
# when it was made for this one with the same settings; a name holding a
# newline is refused before anything is made. A stand-in cmake notes how it
# was called, so that nothing is configured here.
set -eu
configure=$1
. "$(dirname "$0")/checks.sh"
source_tree=$(cd "$(dirname "$configure")/.." && pwd -P)

mkdir "$scratch/bin"
printf '#!/bin/sh\necho "cmake $*" >>"%s/cmake.log"\n' "$scratch" >"$scratch/bin/cmake"
printf '#!/bin/sh\n' >"$scratch/bin/ninja"
chmod +x "$scratch/bin/cmake" "$scratch/bin/ninja"

# A build directory DIR whose cache says it was made for SOURCE with Ninja.
made_for() {
    mkdir -p "$1/CMakeFiles"
    printf 'CMAKE_GENERATOR:INTERNAL=Ninja\nCMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$2" >"$1/CMakeCache.txt"
}
configure_dir() {
    : >"$scratch/cmake.log"
    status=0
    PATH="$scratch/bin:$PATH" sh "$configure" "$1" >"$scratch/said" 2>&1 || status=$?
}

made_for "$scratch/moved build" "$scratch/old checkout"
configure_dir "$scratch/moved build"
[ "$status" -eq 0 ] || fail "another source tree: status $status: $(cat "$scratch/said")"
grep -q "made for another source tree" "$scratch/said" || fail "another source tree: said $(cat "$scratch/said")"
[ ! -e "$scratch/moved build/CMakeCache.txt" ] || fail "another source tree: its cache was kept"
grep -qx "cmake -S . -B $scratch/moved build -G Ninja .*" "$scratch/cmake.log" ||
    fail "another source tree: not configured afresh: $(cat "$scratch/cmake.log")"

made_for "$scratch/this build" "$source_tree"
configure_dir "$scratch/this build"
if [ "$status" -ne 0 ] || [ -s "$scratch/cmake.log" ] || [ ! -e "$scratch/this build/CMakeCache.txt" ]; then
    fail "this source tree: status $status, cmake ran: $(cat "$scratch/cmake.log")"
fi

configure_dir "$scratch/new
line"
[ "$status" -eq 1 ] || fail "a newline in the name: status $status"
grep -q "holds a newline" "$scratch/said" || fail "a newline in the name: said $(cat "$scratch/said")"
[ "$(ls "$scratch")" = "$(printf 'bin\ncmake.log\nmoved build\nsaid\nthis build')" ] ||
    fail "a newline in the name: made $(ls "$scratch")"
[ ! -s "$scratch/cmake.log" ] || fail "a newline in the name, yet cmake ran"

[ "$failures" -eq 0 ]
