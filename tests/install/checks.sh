# What the install tests share, sourced by each: a scratch directory that
# goes when the test ends, and a count of failures, so that a test tells
# every fault it finds and fails at its end when there was any.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
    echo "$*"
    failures=$((failures + 1))
}
