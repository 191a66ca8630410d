#!/bin/sh
# Builds the Debian package as `make package` does, twice from nothing, in
# two places: the first from a copy of the checkout, the two holding spaces
# in their names as their build directories do. The two must be the same
# bytes. Then looks inside: what Debian asks of a package (dependencies,
# maintainer, copyright, changelog, a compressed manual page, a stripped and
# hardened program), and the installed program answering --version and
# refusing to run off a terminal. The package and its build directory
# ("build dir") stay in WORK for the tests after it.
set -eu
source_dir=$1
work=$2
version=$3
unset MAKEFLAGS MFLAGS MAKELEVEL
rm -rf "$work"
mkdir -p "$work"
build="$work/build dir"
placeholder="trellisworth maintainers <maintainers@trellisworth.invalid>"

make_package() {
    make -s --no-print-directory -C "$checkout" package PACKAGE_DIR="$build" "$@" >"$work/package.log" 2>&1 ||
        { cat "$work/package.log"; exit 1; }
}

# The copy holds what git would commit; it takes its time stamps from this
# checkout's last commit, as the checkout does.
checkout="$work/check out"
if since=$(git -C "$source_dir" -c safe.directory="$source_dir" log -1 --format=%ct 2>/dev/null); then
    mkdir "$checkout"
    git -C "$source_dir" -c safe.directory="$source_dir" ls-files -z --cached --others --exclude-standard |
        (cd "$source_dir" && xargs -0 cp --parents -t "$checkout" 2>/dev/null || true)
    SOURCE_DATE_EPOCH=$since make_package PACKAGE_DIR="$checkout/else where"
    mv "$checkout"/else\ where/trellisworth_*.deb "$work/first.deb"
    rm -rf "$checkout"
else
    echo "not a git checkout: both packages are built from it"
    checkout=$source_dir
    make_package PACKAGE_DIR="$work/else where"
    mv "$work"/else\ where/trellisworth_*.deb "$work/first.deb"
    rm -rf "$work/else where"
fi
checkout=$source_dir
# A clock a second on, which any time stamp taken from it would show.
sleep 1
make_package
package=$(ls "$build"/trellisworth_*.deb)
if ! cmp -s "$work/first.deb" "$package"; then
    echo "two builds of one commit differ:"
    for deb in "$work/first.deb" "$package"; do
        ar tv "$deb"
        dpkg-deb --ctrl-tarfile "$deb" | tar --full-time -tvf -
        dpkg-deb --fsys-tarfile "$deb" | tar --full-time -tvf -
    done >"$work/listings"
    cat "$work/listings"
    exit 1
fi
cp "$package" "$work/"
package="$work/$(basename "$package")"

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = trellisworth ] || { echo "package named $(field Package)"; exit 1; }
case "$(field Version)" in
    "$version" | "$version"-*) ;;
    *) echo "package version $(field Version), program version $version"; exit 1 ;;
esac
[ "$(field Maintainer)" = "$placeholder" ] || { echo "maintainer $(field Maintainer)"; exit 1; }
field Depends | grep -q 'libc6 (>=' || { echo "dependencies not computed: $(field Depends)"; exit 1; }
field Description | awk 'length > 80 { print "description line too long: " $0; bad = 1 } END { exit bad }'

root="$work/root"
dpkg -x "$package" "$root"
docs="$root/usr/share/doc/trellisworth"
head -n1 "$docs/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    { echo "copyright not machine-readable"; exit 1; }
grep -q '^License: Expat' "$docs/copyright" || { echo "copyright names no licence"; exit 1; }
changelog="$docs/changelog.gz"
case "$(field Version)" in *-*) changelog="$docs/changelog.Debian.gz" ;; esac
zcat "$changelog" | head -n1 | grep -qF "trellisworth ($(field Version))" ||
    { echo "no changelog entry for $(field Version) in $changelog"; exit 1; }
manual="$root/usr/share/man/man1/trellisworth.1.gz"
zcat "$manual" | cmp -s - "$source_dir/doc/trellisworth.1" || { echo "manual page not packaged"; exit 1; }
file "$manual" | grep -q "max compression" || { echo "manual page not compressed -9: $(file "$manual")"; exit 1; }
grep -q "^\.TH .* \"trellisworth $version\"" "$source_dir/doc/trellisworth.1" ||
    { echo "the manual page names another version than $version"; exit 1; }

program="$root/usr/bin/trellisworth"
file "$program" | grep -q ", stripped" || { echo "program not stripped: $(file "$program")"; exit 1; }
! readelf -SW "$program" | grep -q ' \.comment ' || { echo "program still names its compiler (.comment)"; exit 1; }
readelf -dW "$program" | grep -q 'FLAGS.*BIND_NOW' || { echo "program not linked with -z now"; exit 1; }
readelf -dW "$program" | grep -q 'FLAGS_1.*PIE' || { echo "program not position independent"; exit 1; }
readelf -lW "$program" | grep -q GNU_RELRO || { echo "program without relro"; exit 1; }
readelf --dyn-syms -W "$program" | grep -q __stack_chk_fail || { echo "program without stack protector"; exit 1; }
grep -q '^CMAKE_CXX_FLAGS:.*-D_FORTIFY_SOURCE=' "$build/CMakeCache.txt" || { echo "built without fortify"; exit 1; }

[ "$("$program" --version)" = "trellisworth $version" ] || { echo "installed program: $("$program" --version)"; exit 1; }
status=0
"$program" </dev/null >/dev/null 2>"$work/stderr" || status=$?
if [ "$status" -ne 1 ] || ! grep -q "terminal" "$work/stderr"; then
    echo "installed program: status $status, stderr:"
    cat "$work/stderr"
    exit 1
fi

# A distributor's maintainer replaces the placeholder; nothing is compiled again.
make_package PACKAGE_FLAGS='-DTRELLIS_MAINTAINER="Jane Packager <jane@example.org>"'
maintainer=$(dpkg-deb -f "$(ls "$build"/trellisworth_*.deb)" Maintainer)
[ "$maintainer" = "Jane Packager <jane@example.org>" ] || { echo "maintainer not overridden: $maintainer"; exit 1; }
