#!/bin/sh
# Installs, from Debian's packages, what one command of the Makefile needs and
# nothing more:
#   build    make, make run, make install: a C++20 compiler, CMake, Ninja and
#            the terminfo headers
#   test     make test: the build tier, GoogleTest, libvterm and pkg-config for
#            the end-to-end tests, GNU screen, and what checks the manual page
#            and the Debian package (groff, man-db, dpkg-dev, file, lintian)
#   package  make package: the build tier, dpkg-dev and file
#   fuzz     make fuzz: the build tier, clang and its libFuzzer runtime
#   bench    make bench: the build tier, Google Benchmark, and libvterm and
#            pkg-config for the terminal benchmarks
# Nothing happens when all of the tier is there. Root installs at once, and
# so does a user whom sudo lets in without a password; at a terminal, a user
# whose sudo asks for one is told what will be installed and why, and sudo
# asks. Otherwise (no apt-get, or no terminal to ask at: CI, a script) it
# names the one command to run and stops.
set -eu

build="g++ cmake ninja-build libncurses-dev"
case "${1:-build}" in
    build) packages="$build" ;;
    test) packages="$build libgtest-dev libvterm-dev pkg-config screen groff-base man-db dpkg-dev file lintian" ;;
    package) packages="$build dpkg-dev file" ;;
    # Debian's default clang, whatever its version, and the runtime that
    # holds its libFuzzer.
    fuzz) packages="$build clang libclang-rt-dev" ;;
    bench) packages="$build libbenchmark-dev libvterm-dev pkg-config" ;;
    *) echo "bootstrap: unknown tier '$1' (build, test, package, fuzz or bench)" >&2; exit 2 ;;
esac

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
named="sudo apt-get update && sudo apt-get install --no-install-recommends$missing"
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo="sudo -n"
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
    echo "bootstrap: \`make ${1:-build}\` needs these Debian packages, which are missing:$missing" >&2
    echo "bootstrap: installing them through sudo, which may ask for your password" >&2
    sudo="sudo"
else
    echo "bootstrap: missing packages:$missing" >&2
    echo "bootstrap: run: $named" >&2
    exit 1
fi

echo "bootstrap: installing$missing"
export DEBIAN_FRONTEND=noninteractive
if ! { $sudo apt-get update -qq && $sudo apt-get install -y --no-install-recommends $missing -qq; }; then
    echo "bootstrap: could not install them; run: $named" >&2
    exit 1
fi
