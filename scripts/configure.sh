#!/bin/sh
# Configures the build directory DIR with the settings given (-DNAME=VALUE),
# for Ninja whenever Ninja is there, which the bootstrap has seen to by then.
# A directory configured for another generator, or for another source tree
# (a checkout copied or moved together with its build directory), is
# configured afresh, not reused; CMake runs only when DIR is new, or a setting
# given differs from its cache. A new directory builds the program alone, in
# Release, unless the settings say otherwise, so that `make` needs no test
# tools. A DIR with a newline or another control character is refused.
#   sh scripts/configure.sh DIR [-DNAME=VALUE...]
set -eu
cd "$(dirname "$0")/.."
dir=$1
shift
case "$dir" in
    *[[:cntrl:]]*) echo "configure: the build directory's name holds a newline or another control character; give another" >&2; exit 1 ;;
esac

generator="Unix Makefiles"
if command -v ninja >/dev/null 2>&1; then generator=Ninja; fi
cache="$dir/CMakeCache.txt"

# Configures DIR afresh when its cache lacks the line given, which says what
# it must have been made for.
afresh_unless() {
    if [ -f "$cache" ] && ! grep -qxF "$1" "$cache"; then
        echo "configure: $dir was made for another $2; configuring it afresh"
        rm -rf "$cache" "$dir/CMakeFiles"
    fi
}
afresh_unless "CMAKE_GENERATOR:INTERNAL=$generator" "generator than $generator"
afresh_unless "CMAKE_HOME_DIRECTORY:INTERNAL=$(pwd -P)" "source tree than $(pwd -P)"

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
