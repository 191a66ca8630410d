#!/bin/sh
# Builds the Debian package as Debian builds its own: in DIR, a build of its
# own, with the flags of dpkg-buildflags and every hardening feature, the
# program stripped as dh_strip would (packaging/stage.cmake), the package
# beside it. Settings for CMake may follow, as
# -DTRELLIS_MAINTAINER="Name <address>".
# Two builds of one commit give the same bytes: every time stamp is that of
# the last commit (or of the changelog's top entry outside a git checkout).
#   sh scripts/package.sh DIR [-DNAME=VALUE...]
set -eu
cd "$(dirname "$0")/.."
dir=$1
shift

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    # Only the date of the last commit is read, so a checkout of another user's will do.
    SOURCE_DATE_EPOCH=$(git -c safe.directory="$PWD" log -1 --format=%ct 2>/dev/null ||
        dpkg-parsechangelog -l packaging/changelog -STimestamp)
fi
export SOURCE_DATE_EPOCH

# CPack gives the staged files, and the members of the package itself, the
# modes they get from the umask; Debian's are those of umask 022.
umask 022
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The compiler records where the sources and the build lay; both paths are
# mapped to "." so that where the package is built leaves no trace in the
# program (its build id). dpkg-buildflags maps the source's path only where
# it holds no space or other such character, so the maps are given here, each
# path quoted for the shell that runs the compiler.
source_path=$(pwd -P)
case "$dir" in
    /*) build_path=$dir ;;
    *) build_path=$source_path/$dir ;;
esac
quoted() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
maps="-ffile-prefix-map=$(quoted "$source_path")=. -ffile-prefix-map=$(quoted "$build_path")=."
sh scripts/configure.sh "$dir" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) $maps" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@"
cmake --build "$dir"
(cd "$dir" && cpack)
