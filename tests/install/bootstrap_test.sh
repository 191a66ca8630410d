#!/bin/sh
# Each tier of the bootstrap asks for its own packages and no others, by the
# one apt-get command it runs or, without the right to, names; the command
# named works on a system that has no package lists yet. Stand-ins for
# dpkg-query, apt-get, id and sudo take the place of the real ones, so that
# nothing is ever installed here.
set -eu
bootstrap=$1
. "$(dirname "$0")/checks.sh"

stand_ins="$scratch/bin"
mkdir "$stand_ins"
# Every package missing, or every one there once all-installed exists.
cat >"$stand_ins/dpkg-query" <<EOF
#!/bin/sh
[ -f "$scratch/all-installed" ] && echo "install ok installed"
exit 0
EOF
# Knows no package until its lists are updated, as on a fresh system.
cat >"$stand_ins/apt-get" <<EOF
#!/bin/sh
echo "apt-get \$*" >>"$scratch/apt-get.log"
case "\$1" in
    update) touch "$scratch/lists" ;;
    install) [ -f "$scratch/lists" ] || { echo "E: Unable to locate package"; exit 100; } ;;
esac
EOF
cat >"$stand_ins/id" <<'EOF'
#!/bin/sh
echo "${USER_ID:-0}"
EOF
# Lets the user in without a password once may-sudo exists; once
# asks-password exists, after asking for one, which needs a terminal;
# otherwise never.
cat >"$stand_ins/sudo" <<EOF
#!/bin/sh
if [ ! -f "$scratch/may-sudo" ]; then
    [ "\$1" != -n ] || { echo "sudo: a password is required" >&2; exit 1; }
    [ -f "$scratch/asks-password" ] && [ -t 0 ] || { echo "sudo: not allowed" >&2; exit 1; }
    echo "[sudo] password for user:" >&2
fi
echo "sudo \$*" >>"$scratch/sudo.log"
[ "\$1" = -n ] && shift
exec "\$@"
EOF
chmod +x "$stand_ins/dpkg-query" "$stand_ins/apt-get" "$stand_ins/id" "$stand_ins/sudo"

# Runs a tier off a terminal, on a fresh system, as root or as the user
# USER_ID names.
run_tier() {
    : >"$scratch/apt-get.log"
    : >"$scratch/sudo.log"
    rm -f "$scratch/lists"
    status=0
    PATH="$stand_ins:$PATH" sh "$bootstrap" "$1" </dev/null >"$scratch/said" 2>&1 || status=$?
}

# The packages of the one install command, run or named.
asked_for() {
    sed -n 's/.*apt-get install \(-y \)\{0,1\}--no-install-recommends //p' "$scratch/apt-get.log" "$scratch/said" |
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

# Off a terminal, without the right to install or with a sudo that asks for
# a password: the command for that tier, named, not run. Run as one who may,
# on a fresh system, it updates the package lists and installs that tier.
fuzz_tier="$build_tier clang libclang-rt-dev"
for sudo_asks in no yes; do
    if [ "$sudo_asks" = yes ]; then touch "$scratch/asks-password"; fi
    USER_ID=1000 run_tier fuzz
    [ "$status" -eq 1 ] || fail "no right (sudo asks: $sudo_asks): status $status"
    [ ! -s "$scratch/apt-get.log" ] || fail "no right, yet apt-get ran: $(cat "$scratch/apt-get.log")"
    grep -qx "bootstrap: run: sudo apt-get update && sudo apt-get install --no-install-recommends $fuzz_tier" \
        "$scratch/said" || fail "no right (sudo asks: $sudo_asks): said $(cat "$scratch/said")"
done
named=$(sed -n 's/^bootstrap: run: //p' "$scratch/said")
touch "$scratch/may-sudo"
status=0
PATH="$stand_ins:$PATH" sh -c "$named" </dev/null >"$scratch/said" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the command named fails: status $status: $(cat "$scratch/said")"
[ "$(asked_for)" = "$fuzz_tier" ] || fail "the command named installs '$(asked_for)'"
rm "$scratch/may-sudo"

# At a terminal, a user whose sudo asks for a password is told what is to be
# installed and why; then sudo asks, and the tier is installed through it.
if command -v script >/dev/null 2>&1; then
    : >"$scratch/sudo.log"
    rm -f "$scratch/lists"
    status=0
    USER_ID=1000 PATH="$stand_ins:$PATH" script -qec "sh '$bootstrap' package" /dev/null </dev/null >"$scratch/said" 2>&1 ||
        status=$?
    [ "$status" -eq 0 ] || fail "at a terminal: status $status: $(cat "$scratch/said")"
    grep -q "\`make package\` needs these Debian packages, which are missing: $build_tier dpkg-dev file" "$scratch/said" ||
        fail "at a terminal: not told what is installed and why: $(cat "$scratch/said")"
    grep -q "password for user" "$scratch/said" || fail "at a terminal: sudo did not ask: $(cat "$scratch/said")"
    [ "$(cat "$scratch/sudo.log")" = "sudo apt-get update -qq
sudo apt-get install -y --no-install-recommends $build_tier dpkg-dev file -qq" ] ||
        fail "at a terminal: ran $(cat "$scratch/sudo.log")"
else
    echo "no script(1) here: the bootstrap goes unchecked at a terminal"
fi
rm "$scratch/asks-password"

# An ordinary user who may use sudo: the install goes through it, asking for
# no password.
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
