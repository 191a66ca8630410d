#!/bin/sh
# The options answer before the terminal is touched, off a terminal and on
# one alike: --help and --version on standard output with status 0, anything
# else named in one line on standard error with status 2; "--" ends the
# options, so the program runs and, off a terminal, refuses to start.
set -eu
program=$1
version=$2
. "$(dirname "$0")/checks.sh"
usage="usage: trellisworth [-h | --help | -V | --version]"
bogus="trellisworth: unknown option '--bogus'; try 'trellisworth --help'"
escape=$(printf '\033')

# Off a terminal: arguments, then the status and the first line of standard
# output and of standard error expected.
off_terminal() {
    expected_status=$1 expected_output=$2 expected_error=$3
    shift 3
    status=0
    "$program" "$@" </dev/null >"$scratch/out" 2>"$scratch/err" || status=$?
    [ "$status" -eq "$expected_status" ] || fail "$*: status $status, not $expected_status"
    [ "$(head -n1 "$scratch/out")" = "$expected_output" ] || fail "$*: printed '$(head -n1 "$scratch/out")'"
    [ "$(cat "$scratch/err")" = "$expected_error" ] || fail "$*: said '$(cat "$scratch/err")' on standard error"
}

off_terminal 0 "$usage" "" --help
off_terminal 0 "$usage" "" -h
off_terminal 0 "trellisworth $version" "" --version
off_terminal 0 "trellisworth $version" "" -V
off_terminal 2 "" "$bogus" --bogus
off_terminal 2 "" "trellisworth: unexpected argument 'figures.txt'; try 'trellisworth --help'" figures.txt
off_terminal 0 "$usage" "" --help --version
off_terminal 1 "" "trellisworth: needs a terminal: standard input and output must be a terminal" --
"$program" --help | grep -q "man trellisworth" || fail "--help does not say where the manual is"
[ "$("$program" --version | wc -l)" -eq 1 ] || fail "--version prints more than one line"

# On a terminal: its mode stays as it was and no control sequence reaches
# it; the status is the same.
cat >"$scratch/session" <<EOF
stty -g >"$scratch/mode.before"
status=0
"$program" "\$@" || status=\$?
stty -g >"$scratch/mode.after"
exit \$status
EOF
on_terminal() {
    expected_status=$1 expected_output=$2
    shift 2
    status=0
    script -qec "sh $scratch/session $*" /dev/null </dev/null >"$scratch/tty" 2>&1 || status=$?
    [ "$status" -eq "$expected_status" ] || fail "$* on a terminal: status $status, not $expected_status"
    cmp -s "$scratch/mode.before" "$scratch/mode.after" || fail "$* on a terminal: its mode was changed"
    ! grep -q "$escape" "$scratch/tty" || fail "$* on a terminal: the terminal was driven: $(od -c "$scratch/tty" | head -n 3)"
    [ "$(head -n1 "$scratch/tty" | tr -d '\r')" = "$expected_output" ] || fail "$* on a terminal: printed '$(head -n1 "$scratch/tty")'"
}

if command -v script >/dev/null 2>&1; then
    on_terminal 0 "$usage" --help
    on_terminal 0 "trellisworth $version" -V
    on_terminal 2 "$bogus" --bogus
else
    echo "no script(1) here: the options go unchecked on a terminal"
fi

[ "$failures" -eq 0 ]
