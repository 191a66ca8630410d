#!/bin/sh
# Builds the Debian package as Debian builds its own: in DIR, a build of its
# own, with the flags of dpkg-buildflags and every hardening feature, and
# stripped by CPack. The package goes to OUT (DIR unless told). Settings for
# CMake may follow, as -DTRELLIS_MAINTAINER="Name <address>".
# Two builds of one commit give the same bytes: every time stamp is that of
# the last commit (or of the changelog's top entry outside a git checkout).
#   sh scripts/package.sh DIR [OUT [-DNAME=VALUE...]]
set -eu
cd "$(dirname "$0")/.."
dir=$1
out=${2:-$1}
shift
[ $# -eq 0 ] || shift

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || dpkg-parsechangelog -l packaging/changelog -STimestamp)
fi
export SOURCE_DATE_EPOCH

# CPack gives the staged files, and the members of the package itself, the
# modes they get from the umask; Debian's are those of umask 022.
umask 022
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
sh scripts/configure.sh "$dir" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@"
cmake --build "$dir"
mkdir -p "$out"
out=$(cd "$out" && pwd)
(cd "$dir" && cpack -B "$out")
