#!/bin/sh
# Configures the build directory DIR with the settings given (-DNAME=VALUE),
# for Ninja whenever Ninja is there, which the bootstrap has seen to by then.
# A directory configured for another generator is configured afresh, not
# reused; CMake runs only when DIR is new, or a setting given differs from its
# cache. A new directory builds the program alone, in Release, unless the
# settings say otherwise, so that `make` needs no test tools.
#   sh scripts/configure.sh DIR [-DNAME=VALUE...]
set -eu
cd "$(dirname "$0")/.."
dir=$1
shift

generator="Unix Makefiles"
if command -v ninja >/dev/null 2>&1; then generator=Ninja; fi
cache="$dir/CMakeCache.txt"

if [ -f "$cache" ] && ! grep -qx "CMAKE_GENERATOR:INTERNAL=$generator" "$cache"; then
    echo "configure: $dir was made for another generator; configuring it afresh for $generator"
    rm -rf "$cache" "$dir/CMakeFiles"
fi

if [ ! -f "$cache" ]; then
    exec cmake -S . -B "$dir" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DTRELLIS_TESTS=OFF "$@"
fi

for setting in "$@"; do
    case "$setting" in
        -D*=*) ;;
        *) continue ;;
    esac
    name=${setting#-D}
    name=${name%%=*}
    name=${name%%:*}
    current=$(grep -m1 "^$name:[A-Z]*=" "$cache" || true)
    if [ -z "$current" ] || [ "${current#*=}" != "${setting#*=}" ]; then
        exec cmake -S . -B "$dir" "$@"
    fi
done
