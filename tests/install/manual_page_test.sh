#!/bin/sh
# The manual page renders without a single warning from groff or man, in
# whatever locale the test runs: the page is plain ASCII, so both read it in
# the C locale, and a locale the system has not generated (man's warning
# about it is none of the page's) makes no difference. Every message it
# quotes in bold stays on one line at any width.
set -eu
page="$1"
export LC_ALL=C
warnings=$(groff -man -ww -z "$page" 2>&1)
if command -v man >/dev/null 2>&1; then
    warnings="$warnings$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
fi
if [ -n "$warnings" ]; then
    echo "$warnings"
    exit 1
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "INPUT LIMITS" "DISPLAY LIMITS" ENVIRONMENT "EXIT STATUS"; do
    grep -q "^\.SH \"\{0,1\}$section" "$page" || { echo "missing section $section"; exit 1; }
done

if command -v man >/dev/null 2>&1 && command -v col >/dev/null 2>&1; then
    quoted=$(grep '^\.B[RI]* "' "$page" |
        sed -e 's/^\.B[RI]* "\([^"]*\)".*/\1/' -e 's/\\ / /g' -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\%//g')
    for width in 60 80 100 132; do
        text=$(MANWIDTH=$width man -l "$page" 2>/dev/null | col -bx)
        printf '%s\n' "$quoted" | while IFS= read -r message; do
            printf '%s\n' "$text" | grep -qF -- "$message" || { echo "at $width columns, '$message' is broken"; exit 1; }
        done || exit 1
    done
fi
