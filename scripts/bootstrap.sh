#!/bin/sh
# Installs what building and testing need, from Debian's packages, when it is
# missing. Without apt-get, or without the right to use it, it names the one
# command to run and stops. Packages named as arguments are needed too (the
# benchmarks ask for theirs this way).
set -eu

# The build, the unit and end-to-end tests, the manual page and package
# checks, and the fuzzers.
packages="cmake g++ ninja-build libgtest-dev libvterm-dev pkg-config groff-base man-db dpkg-dev file
          clang-14 libclang-rt-14-dev $*"

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "bootstrap: missing packages:$missing; install them with your package manager" >&2
    exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo="sudo -n"
else
    echo "bootstrap: missing packages:$missing" >&2
    echo "bootstrap: run: sudo apt-get install -y$missing" >&2
    exit 1
fi

echo "bootstrap: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq $missing
