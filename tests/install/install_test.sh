#!/bin/sh
# make install and make uninstall from BUILD, a build directory that `make
# package` has used and nothing has installed from: uninstall refuses with no
# record; it removes exactly what the installs put in place, into any number
# of DESTDIRs, and leaves what else is there; it never removes a file of a
# Debian package, nor anything when it lacks the right to remove it all.
set -eu
source_dir=$1
build=$2
unset MAKEFLAGS MFLAGS MAKELEVEL
. "$(dirname "$0")/checks.sh"

make_here() { make -s --no-print-directory -C "$source_dir" BUILD_DIR="$build" "$@"; }
run_make() { make_here "$@" >"$scratch/log" 2>&1; }

# The tree under a directory, one path a line, to compare before and after.
tree() { (cd "$1" && find . | sort); }

expect_refusal() {
    what=$1 message=$2
    shift 2
    if "$@" >"$scratch/log" 2>&1; then
        fail "$what: it went ahead: $(cat "$scratch/log")"
    elif ! grep -q "$message" "$scratch/log"; then
        fail "$what: refused without saying '$message': $(cat "$scratch/log")"
    fi
}

# As an ordinary user where this runs as root and may become one.
ordinary_user=""
if [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null 2>&1 &&
    runuser -u nobody -- test -r "$source_dir/Makefile" -a -x "$build"; then
    ordinary_user="runuser -u nobody --"
fi

expect_refusal "no install yet" "no record of an install" make_here uninstall
if [ -n "$ordinary_user" ]; then
    expect_refusal "no install yet, as nobody" "no record of an install" $ordinary_user make -s -C "$source_dir" BUILD_DIR="$build" uninstall
elif [ "$(id -u)" -eq 0 ]; then
    echo "no ordinary user to become: uninstall goes unchecked as one"
fi

# Two installs, one into an existing tree holding a file of its own.
one="$scratch/one"
two="$scratch/two/deeper"
mkdir -p "$one/usr/share/doc"
touch "$one/usr/share/doc/other-file"
before_one=$(tree "$one")
run_make install PREFIX=/usr DESTDIR="$one" || fail "install into $one: $(cat "$scratch/log")"
run_make install PREFIX=/opt/trellis DESTDIR="$two" || fail "install into $two: $(cat "$scratch/log")"
for installed in bin/trellisworth share/man/man1/trellisworth.1.gz share/doc/trellisworth/copyright; do
    [ -f "$one/usr/$installed" ] || fail "not installed: $one/usr/$installed"
    [ -f "$two/opt/trellis/$installed" ] || fail "not installed: $two/opt/trellis/$installed"
done
[ -x "$two/opt/trellis/bin/trellisworth" ] || fail "the program installed is not executable"

# Refusals remove nothing: a file a Debian package owns (a dpkg that says so
# stands in for a package), a directory whose files the user may not remove.
after_install="$(tree "$one")$(tree "$scratch/two")"
mkdir "$scratch/bin"
cat >"$scratch/bin/dpkg" <<FAKE
#!/bin/sh
[ "\$1" = -S ] && [ "\$2" = "$two/opt/trellis/share/man/man1/trellisworth.1.gz" ] && echo "trellisworth: \$2"
FAKE
chmod +x "$scratch/bin/dpkg"
expect_refusal "a Debian package's file" "belongs to the Debian package trellisworth" \
    env PATH="$scratch/bin:$PATH" make -s -C "$source_dir" BUILD_DIR="$build" uninstall
# Nor does an install put anything over such a file, nor note anything.
cp "$build/install_record.txt" "$scratch/record.before"
expect_refusal "installing over a Debian package's file" "belongs to the Debian package trellisworth" \
    env PATH="$scratch/bin:$PATH" make -s -C "$source_dir" BUILD_DIR="$build" install PREFIX=/opt/trellis DESTDIR="$two"
cmp -s "$build/install_record.txt" "$scratch/record.before" || fail "a refused install was noted in the record"
if [ -n "$ordinary_user" ]; then
    chmod -R a+rX "$scratch"
    expect_refusal "root's files, as nobody" "no right to remove" $ordinary_user make -s -C "$source_dir" BUILD_DIR="$build" uninstall
elif [ "$(id -u)" -ne 0 ]; then
    chmod a-w "$two/opt/trellis/bin"
    expect_refusal "a directory not writable" "no right to remove" make_here uninstall
    chmod u+w "$two/opt/trellis/bin"
fi
[ "$(tree "$one")$(tree "$scratch/two")" = "$after_install" ] || fail "a refused uninstall removed files"

# Uninstalling takes back both installs, the manual page too, and leaves the
# tree that was there before; the record's last line counts even without a
# newline after it.
record="$build/install_record.txt"
printf '%s' "$(cat "$record")" >"$scratch/record" && cat "$scratch/record" >"$record"
run_make uninstall || fail "uninstall: $(cat "$scratch/log")"
[ "$(tree "$one")" = "$before_one" ] || fail "after uninstall $one holds: $(tree "$one")"
[ ! -e "$scratch/two" ] || fail "after uninstall $scratch/two holds: $(tree "$scratch/two")"
expect_refusal "uninstalled already" "no record of an install" make_here uninstall

# A file changed since it was installed is someone else's now: it stays.
three="$scratch/three"
run_make install PREFIX=/usr DESTDIR="$three" || fail "install into $three: $(cat "$scratch/log")"
echo "a note of the user's" >>"$three/usr/share/doc/trellisworth/copyright"
run_make uninstall || fail "uninstall: $(cat "$scratch/log")"
grep -q "left .*copyright: it has changed" "$scratch/log" || fail "no word of the changed file: $(cat "$scratch/log")"
[ "$(tree "$three")" = "$(printf '.\n./usr\n./usr/share\n./usr/share/doc\n./usr/share/doc/trellisworth\n./usr/share/doc/trellisworth/copyright')" ] ||
    fail "after uninstall $three holds: $(tree "$three")"

[ "$failures" -eq 0 ]
