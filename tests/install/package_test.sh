#!/bin/sh
# Builds the Debian package, unpacks it into a scratch root and starts the
# installed program off a terminal, where it must refuse to run with status 1.
set -eu
build_dir="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build_dir" && cpack -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
package=$(ls "$scratch"/out/trellisworth_*.deb)

dpkg-deb -f "$package" Maintainer | grep -q . || { echo "no maintainer"; exit 1; }
dpkg-deb -f "$package" Depends | grep -q libc6 || { echo "dependencies not computed"; exit 1; }

dpkg -x "$package" "$scratch/root"
test -f "$scratch/root/usr/share/man/man1/trellisworth.1" || { echo "manual page not packaged"; exit 1; }

status=0
"$scratch/root/usr/bin/trellisworth" </dev/null >/dev/null 2>"$scratch/stderr" || status=$?
if [ "$status" -ne 1 ] || ! grep -q "terminal" "$scratch/stderr"; then
    echo "installed program: status $status, stderr:"
    cat "$scratch/stderr"
    exit 1
fi
