#!/bin/sh
# lintian, with its default profile, finds neither error nor warning in the
# package that the package test left in WORK, nor anything to tell: the
# overrides answer every tag it has for the program. What lintian keeps
# aside while it works stays in WORK too, and goes with it.
set -eu
work=$1
if ! command -v lintian >/dev/null 2>&1; then
    echo "skipped: lintian is not installed (make test's bootstrap installs it), so the package goes unchecked"
    exit 77
fi
TMPDIR="$work/lintian-scratch"
export TMPDIR
rm -rf "$TMPDIR"
mkdir "$TMPDIR"
status=0
lintian --fail-on error,warning,info --display-info --info "$work"/trellisworth_*.deb || status=$?
rm -rf "$TMPDIR"
exit "$status"
