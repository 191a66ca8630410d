#!/bin/sh
# lintian, with its default profile, finds neither error nor warning in the
# package that the package test left in WORK, nor anything to tell: the
# overrides answer every tag it has for the program.
set -eu
work=$1
if ! command -v lintian >/dev/null 2>&1; then
    echo "skipped: lintian is not installed (make test's bootstrap installs it), so the package goes unchecked"
    exit 77
fi
lintian --fail-on error,warning,info --display-info --info "$work"/trellisworth_*.deb
