#!/bin/sh
# Each tier of the bootstrap asks for its own packages and no others, by the
# one apt-get command it runs or, without the right to, names. Stand-ins for
# dpkg-query, apt-get, id and sudo take the place of the real ones, so that
# nothing is ever installed here.
set -eu
bootstrap=$1
. "$(dirname "$0")/checks.sh"

# Every package missing, or every one there once all-installed exists.
stand_ins="$scratch/bin"
mkdir "$stand_ins"
printf '#!/bin/sh\n[ -f "%s/all-installed" ] && echo "install ok installed"\nexit 0\n' "$scratch" >"$stand_ins/dpkg-query"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/apt-get.log"\n' "$scratch" >"$stand_ins/apt-get"
printf '#!/bin/sh\necho "${USER_ID:-0}"\n' >"$stand_ins/id"
printf '#!/bin/sh\n[ -f "%s/may-sudo" ] || exit 1\necho "sudo $*" >>"%s/sudo.log"\n[ "$1" = -n ] && shift\nexec "$@"\n' \
    "$scratch" "$scratch" >"$stand_ins/sudo"
chmod +x "$stand_ins/dpkg-query" "$stand_ins/apt-get" "$stand_ins/id" "$stand_ins/sudo"

# Runs a tier as root, or as the user USER_ID names, who may use sudo only
# once may-sudo exists.
run_tier() {
    : >"$scratch/apt-get.log"
    status=0
    PATH="$stand_ins:$PATH" sh "$bootstrap" "$1" >"$scratch/said" 2>&1 || status=$?
}

# The packages of the one install command, run or named.
asked_for() {
    sed -n 's/.*apt-get install -y --no-install-recommends //p' "$scratch/apt-get.log" "$scratch/said" |
        sed 's/ -qq$//' | xargs
}

build_tier="g++ cmake ninja-build libncurses-dev"
for tier in build test package fuzz bench; do
    run_tier "$tier"
    [ "$status" -eq 0 ] || fail "$tier as root: status $status: $(cat "$scratch/said")"
    grep -qx "apt-get update -qq" "$scratch/apt-get.log" || fail "$tier: no apt-get update: $(cat "$scratch/apt-get.log")"
    packages=$(asked_for)
    case " $packages " in
        *" $build_tier "*) ;;
        *) fail "$tier: not the build tools: $packages" ;;
    esac
    for package in $packages; do
        case "$tier:$package" in
            *:g++ | *:cmake | *:ninja-build | *:libncurses-dev) ;;
            test:libgtest-dev | test:libvterm-dev | test:pkg-config | test:screen | test:groff-base | test:man-db) ;;
            test:dpkg-dev | test:file | test:lintian | package:dpkg-dev | package:file) ;;
            fuzz:clang | fuzz:libclang-rt-dev) ;;
            bench:libbenchmark-dev | bench:libvterm-dev | bench:pkg-config) ;;
            *) fail "$tier asks for $package" ;;
        esac
    done
done
run_tier test
for package in libgtest-dev libvterm-dev screen groff-base man-db dpkg-dev file lintian; do
    case " $(asked_for) " in
        *" $package "*) ;;
        *) fail "test tier without $package" ;;
    esac
done
run_tier fuzz
[ "$(asked_for)" = "$build_tier clang libclang-rt-dev" ] || fail "fuzz tier: $(asked_for)"

# Without the right to install: the command for that tier, named, not run.
USER_ID=1000 run_tier fuzz
[ "$status" -eq 1 ] || fail "no right: status $status"
[ ! -s "$scratch/apt-get.log" ] || fail "no right, yet apt-get ran: $(cat "$scratch/apt-get.log")"
grep -qx "bootstrap: run: sudo apt-get install -y --no-install-recommends $build_tier clang libclang-rt-dev" \
    "$scratch/said" || fail "no right: said $(cat "$scratch/said")"

# An ordinary user who may use sudo: the install goes through it, asking for
# no password.
: >"$scratch/sudo.log"
touch "$scratch/may-sudo"
USER_ID=1000 run_tier package
[ "$status" -eq 0 ] || fail "through sudo: status $status: $(cat "$scratch/said")"
grep -qx "sudo -n apt-get install -y --no-install-recommends $build_tier dpkg-dev file -qq" "$scratch/sudo.log" ||
    fail "through sudo: ran $(cat "$scratch/sudo.log")"
rm "$scratch/may-sudo"

# All there: nothing said, nothing run.
touch "$scratch/all-installed"
run_tier test
if [ "$status" -ne 0 ] || [ -s "$scratch/said" ] || [ -s "$scratch/apt-get.log" ]; then
    fail "all installed: status $status, said $(cat "$scratch/said"), ran $(cat "$scratch/apt-get.log")"
fi

[ "$failures" -eq 0 ]
