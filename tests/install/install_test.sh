#!/bin/sh
# make install and make uninstall from BUILD, a build directory that `make
# package` has used and nothing has installed from. Uninstall refuses with no
# record; it removes exactly what an install put in place under its PREFIX
# within its DESTDIR, names with spaces too, and leaves what else is there. It
# refuses, changing nothing, a record with any line it cannot vouch for (a
# path outside the install, through a symbolic link, of a special file, of a
# Debian package under either of its names), a record path that holds no
# record of theirs, and values it could not note; so does install, which never
# puts anything over a file of a Debian package.
set -eu
source_dir=$1
build=$2
unset MAKEFLAGS MFLAGS MAKELEVEL
. "$(dirname "$0")/checks.sh"
sandbox="$scratch/sandbox"
mkdir "$sandbox"

make_here() { make -s --no-print-directory -C "$source_dir" BUILD_DIR="$build" "$@"; }
run_make() { make_here "$@" >"$scratch/log" 2>&1; }
# The uninstall script itself, as make runs it but from within the sandbox,
# so that a relative path in a record means a file there, and with the
# stand-ins first in PATH. A FIFO it opened would hang it: it is given a
# while.
uninstall_script() {
    (cd "$sandbox" && PATH="$scratch/bin:$PATH" DESTDIR="$1" timeout 10 sh "$source_dir/scripts/install.sh" uninstall "$2")
}

# The tree under a directory, one path a line, to compare before and after.
tree() { (cd "$1" && find . | sort); }
# Everything in the sandbox, with each file's kind, size, owner and mode.
snapshot() { (cd "$sandbox" && find . -printf '%p %y %s %u %m\n' | sort); }

# Runs a command that must refuse: status 1 (make saying its recipe ended
# so), the message given, and nothing in the sandbox changed.
expect_refusal() {
    what=$1 message=$2
    shift 2
    before=$(snapshot)
    status=0
    "$@" >"$scratch/log" 2>&1 || status=$?
    if [ "$status" -ne 1 ] && ! { [ "$status" -eq 2 ] && grep -q '\] Error 1$' "$scratch/log"; }; then
        fail "$what: status $status, not a refusal: $(cat "$scratch/log")"
    elif ! grep -qF -- "$message" "$scratch/log"; then
        fail "$what: refused without saying '$message': $(cat "$scratch/log")"
    fi
    echo "$before" >"$scratch/before"
    snapshot | diff "$scratch/before" - >"$scratch/changes" || fail "$what: the refusal changed: $(cat "$scratch/changes")"
}

# As an ordinary user where this runs as root and may become one.
ordinary_user=""
if [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null 2>&1 &&
    runuser -u nobody -- test -r "$source_dir/Makefile" -a -x "$build"; then
    ordinary_user="runuser -u nobody --"
fi

one="$sandbox/one"
expect_refusal "no install yet" "no record of an install" make_here uninstall PREFIX=/usr DESTDIR="$one"
if [ -n "$ordinary_user" ]; then
    expect_refusal "no install yet, as nobody" "no record of an install" \
        $ordinary_user make -s -C "$source_dir" uninstall PREFIX=/usr DESTDIR="$one"
elif [ "$(id -u)" -eq 0 ]; then
    echo "no ordinary user to become: uninstall goes unchecked as one"
fi

# Values that could not be noted, or that name no plain folder: refused
# before anything is made.
newline='
'
tab=$(printf '\t')
while IFS='|' read -r value message target; do
    eval "message=\"$message\"; expect_refusal \"\$value\" \"\$message\" make_here $target"
done <<EOF
a newline in PREFIX|PREFIX holds a newline|install PREFIX="/opt/a\${newline}b" DESTDIR="\$one"
a newline in DESTDIR|DESTDIR holds a newline|install DESTDIR="\$one\${newline}b"
a newline in BUILD_DIR|holds a newline|install BUILD_DIR="\$sandbox/build\${newline}b" DESTDIR="\$one"
a newline in PACKAGE_DIR|holds a newline|package PACKAGE_DIR="\$sandbox/package\${newline}b"
a tab in PREFIX|PREFIX holds a newline or another control character|install PREFIX="/opt/a\${tab}b" DESTDIR="\$one"
a newline in PREFIX, uninstalling|PREFIX holds a newline|uninstall PREFIX="/usr\${newline}" DESTDIR="\$one"
an empty PREFIX|PREFIX is empty|install PREFIX= DESTDIR="\$one"
a relative PREFIX|PREFIX must be an absolute path|install PREFIX=usr DESTDIR="\$one"
a relative DESTDIR|DESTDIR must be an absolute path|install DESTDIR=sandbox
a PREFIX through '..'|is not a plain path (it leads to \$one/etc)|install PREFIX=/usr/../etc DESTDIR="\$one"
a PREFIX of /|would scatter the program|install PREFIX=/ DESTDIR="\$one"
EOF

# Two installs, one into an existing tree holding a file of its own, one
# into names with spaces.
two="$sandbox/two/dest dir"
mkdir -p "$one/usr/share/doc"
touch "$one/usr/share/doc/other-file"
before_one=$(tree "$one")
run_make install PREFIX=/usr DESTDIR="$one" || fail "install into $one: $(cat "$scratch/log")"
run_make install PREFIX="/opt/my app" DESTDIR="$two" || fail "install into $two: $(cat "$scratch/log")"
for installed in bin/trellisworth share/man/man1/trellisworth.1.gz share/doc/trellisworth/copyright share/trellisworth/install_record.txt; do
    [ -f "$one/usr/$installed" ] || fail "not installed: $one/usr/$installed"
    [ -f "$two/opt/my app/$installed" ] || fail "not installed: $two/opt/my app/$installed"
done
[ -x "$two/opt/my app/bin/trellisworth" ] || fail "the program installed is not executable"

# A Debian package's file, as a dpkg standing in for the real one says:
# neither removed nor installed over.
mkdir "$scratch/bin"
cat >"$scratch/bin/dpkg" <<FAKE
#!/bin/sh
for path; do [ "\$path" = "$two/opt/my app/share/man/man1/trellisworth.1.gz" ] && echo "trellisworth: \$path"; done
exit 0
FAKE
chmod +x "$scratch/bin/dpkg"
expect_refusal "a Debian package's file" "belongs to the Debian package trellisworth" \
    env PATH="$scratch/bin:$PATH" make -s -C "$source_dir" BUILD_DIR="$build" uninstall PREFIX="/opt/my app" DESTDIR="$two"
expect_refusal "installing over a Debian package's file" "belongs to the Debian package trellisworth" \
    env PATH="$scratch/bin:$PATH" make -s -C "$source_dir" BUILD_DIR="$build" install PREFIX="/opt/my app" DESTDIR="$two"
if [ -n "$ordinary_user" ]; then
    chmod -R a+rX "$scratch"
    expect_refusal "root's install, as nobody" "belongs to another user" \
        $ordinary_user make -s -C "$source_dir" uninstall PREFIX=/usr DESTDIR="$one"
elif [ "$(id -u)" -ne 0 ]; then
    chmod a-w "$one/usr/bin"
    expect_refusal "a directory not writable" "no right to remove" make_here uninstall PREFIX=/usr DESTDIR="$one"
    chmod u+w "$one/usr/bin"
fi

# Uninstalling takes back each install, the manual page too, and leaves the
# tree that was there before; the folders above PREFIX that the install made
# stay.
run_make uninstall PREFIX=/usr DESTDIR="$one" || fail "uninstall $one: $(cat "$scratch/log")"
run_make uninstall PREFIX="/opt/my app" DESTDIR="$two" || fail "uninstall $two: $(cat "$scratch/log")"
[ "$(tree "$one")" = "$before_one" ] || fail "after uninstall $one holds: $(tree "$one")"
[ "$(tree "$sandbox/two")" = "$(printf '.\n./dest dir\n./dest dir/opt')" ] ||
    fail "after uninstall $sandbox/two holds: $(tree "$sandbox/two")"
expect_refusal "uninstalled already" "no record of an install" make_here uninstall PREFIX=/usr DESTDIR="$one"

# A file changed since it was installed is someone else's now: it stays, and
# the record keeps it and the folders around it, until it is gone.
three="$sandbox/three"
run_make install PREFIX=/usr DESTDIR="$three" || fail "install into $three: $(cat "$scratch/log")"
echo "a note of the user's" >>"$three/usr/share/doc/trellisworth/copyright"
run_make uninstall PREFIX=/usr DESTDIR="$three" || fail "uninstall: $(cat "$scratch/log")"
grep -q "left .*copyright: it has changed" "$scratch/log" || fail "no word of the changed file: $(cat "$scratch/log")"
[ "$(tree "$three")" = "$(printf '%s\n' . ./usr ./usr/share ./usr/share/doc ./usr/share/doc/trellisworth \
    ./usr/share/doc/trellisworth/copyright ./usr/share/trellisworth ./usr/share/trellisworth/install_record.txt)" ] ||
    fail "after uninstall $three holds: $(tree "$three")"
rm "$three/usr/share/doc/trellisworth/copyright"
run_make uninstall PREFIX=/usr DESTDIR="$three" || fail "uninstall what was left: $(cat "$scratch/log")"
[ "$(tree "$three")" = . ] || fail "after uninstalling what was left $three holds: $(tree "$three")"

# Where there is no record yet, a file of a Debian package, or a symbolic
# link, in the install's way: nothing installed.
five="$sandbox/five"
mkdir -p "$five/usr/bin" "$five/usr/share/man/man1"
echo "someone else's" >"$five/usr/bin/trellisworth"
ln -s "$sandbox/victim" "$five/usr/share/man/man1/trellisworth.1.gz"
cat >"$scratch/bin/dpkg" <<FAKE
#!/bin/sh
for path; do [ "\$path" = "$five/usr/bin/trellisworth" ] && echo "trellisworth: \$path"; done
exit 0
FAKE
expect_refusal "no record, a Debian package's file in the way" "belongs to the Debian package trellisworth" \
    env PATH="$scratch/bin:$PATH" make -s -C "$source_dir" BUILD_DIR="$build" install PREFIX=/usr DESTDIR="$five"
rm "$five/usr/bin/trellisworth"
expect_refusal "no record, a symbolic link in the way" "it leads to $sandbox/victim" make_here install PREFIX=/usr DESTDIR="$five"

# Lines added to a record, each naming something the install did not put in
# place, though with its right checksum: the whole record is refused. The
# dpkg standing in knows one file, and another by its non-/usr name only, as
# dpkg lists /usr/bin/ls as /bin/ls on a system with merged /usr.
four="$sandbox/four"
root="$four/usr"
record="$root/share/trellisworth/install_record.txt"
run_make install PREFIX=/usr DESTDIR="$four" || fail "install into $four: $(cat "$scratch/log")"
mkdir -p "$four/etc" "$four/srv" "$root/lib"
for victim in "$four/etc/passwd" "$sandbox/victim" "$root/bin/owned" "$root/bin/merged"; do
    echo "someone else's" >"$victim"
done
sha=$(sha256sum <"$sandbox/victim" | cut -d' ' -f1)
ln -s "$sandbox/victim" "$root/bin/link"
ln -s "$sandbox" "$root/lib/elsewhere"
mkfifo "$root/bin/fifo"
cat >"$scratch/bin/dpkg" <<FAKE
#!/bin/sh
for path; do
    case "\$path" in
        "$root/bin/owned") echo "passwd: \$path" ;;
        "$four/bin/merged") echo "coreutils: \$path" ;;
    esac
done
exit 0
FAKE
cp "$record" "$scratch/record"
while IFS='|' read -r line why; do
    cp "$scratch/record" "$record"
    eval "line=\"$line\" why=\"$why\""
    echo "$line" >>"$record"
    expect_refusal "a record with '$line'" "cannot vouch for '$line': $why" uninstall_script "$four" /usr
done <<EOF
file \$sha \$four/etc/passwd|it is outside \$root
file \$sha \$root/bin/../../etc/passwd|it is not a plain path: it leads to \$four/etc/passwd
file \$sha victim|it is outside \$root
file \$sha \$root/bin/link|it is not a plain path: it leads to \$sandbox/victim
file \$sha \$root/lib/elsewhere/victim|it is not a plain path: it leads to \$sandbox/victim
file e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 \$root/bin/fifo|it is not a regular file or a directory
dir \$four/srv|it is outside \$root
dir \$root/bin/trellisworth|it is not a directory
file \$sha \$root/bin|it is a directory
file \$sha \$root/bin/owned|it belongs to the Debian package passwd
file \$sha \$root/bin/merged|it belongs to the Debian package coreutils
file 1234 \$root/bin/trellisworth|its checksum is not a SHA-256 one
file \${sha%?}g \$root/bin/trellisworth|its checksum is not a SHA-256 one
rm -rf /|it is not a line of a record
file \$sha \$root/bin/a\${tab}b|it holds a control character
EOF
cp "$scratch/record" "$record"

# A record path that holds no record of theirs: install and uninstall both
# refuse it.
readme="$source_dir/README.md"
while IFS='|' read -r kind message setup; do
    cp "$scratch/record" "$record"
    eval "$setup"
    expect_refusal "installing over $kind" "$message" make_here install PREFIX=/usr DESTDIR="$four"
    expect_refusal "uninstalling from $kind" "$message" make_here uninstall PREFIX=/usr DESTDIR="$four"
    rm -f "$record"
done <<EOF
another file|is not a record of an install|cp "\$readme" "\$record"
a symbolic link to a record|is not a record of an install|mv "\$record" "\$sandbox/record"; ln -s "\$sandbox/record" "\$record"
a FIFO|is not a record of an install|rm "\$record"; mkfifo "\$record"
a record others may change|may be changed by others|chmod 666 "\$record"
EOF
if [ "$(id -u)" -eq 0 ]; then
    cp "$scratch/record" "$record"
    chown nobody "$record"
    expect_refusal "installing over another user's record" "belongs to another user" make_here install PREFIX=/usr DESTDIR="$four"
    expect_refusal "uninstalling from another user's record" "belongs to another user" make_here uninstall PREFIX=/usr DESTDIR="$four"
fi

# On the system itself, with no DESTDIR: in a private mount namespace where
# /usr is a copy-on-write layer over the real one, so that nothing reaches
# the real /usr. A record naming /usr/bin/ls with its right checksum, where
# the dpkg standing in lists it as /bin/ls alone, is refused.
on_system=77
if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null 2>&1 && unshare -m true 2>/dev/null; then
    cat >"$scratch/bin/dpkg" <<'FAKE'
#!/bin/sh
for path; do [ "$path" = /bin/ls ] && echo "coreutils: /bin/ls"; done
exit 0
FAKE
    cat >"$scratch/on_system" <<EOF
set -eu
layer="$scratch/layer"
mkdir "\$layer"
# Where the layer cannot be made, the check goes undone.
mount -t tmpfs tmpfs "\$layer" || exit 77
mkdir "\$layer/upper" "\$layer/work"
mount -t overlay overlay -o "lowerdir=/usr,upperdir=\$layer/upper,workdir=\$layer/work" /usr || exit 77
[ "\$(findmnt -n -o FSTYPE /usr)" = overlay ] || exit 77
make -s -C "$source_dir" BUILD_DIR="$build" install PREFIX=/usr >"$scratch/log" 2>&1
record=/usr/share/trellisworth/install_record.txt
echo "file \$(sha256sum </usr/bin/ls | cut -d' ' -f1) /usr/bin/ls" >>"\$record"
cp "\$record" "$scratch/on_system.record"
PATH="$scratch/bin:\$PATH" make -s -C "$source_dir" uninstall PREFIX=/usr >"$scratch/log" 2>&1 || true
if cmp -s "\$record" "$scratch/on_system.record" && [ -f /usr/bin/ls ] && [ -f /usr/bin/trellisworth ]; then
    touch "$scratch/on_system.unchanged"
fi
EOF
    on_system=0
    unshare -m --propagation private sh "$scratch/on_system" || on_system=$?
fi
if [ "$on_system" -eq 77 ]; then
    echo "no copy-on-write /usr to be had: uninstall goes unchecked on the system's own /usr"
elif [ "$on_system" -ne 0 ]; then
    fail "on the system: status $on_system: $(cat "$scratch/log")"
else
    grep -q "cannot vouch for 'file [0-9a-f]* /usr/bin/ls': it belongs to the Debian package coreutils" "$scratch/log" &&
        grep -q '\] Error 1$' "$scratch/log" || fail "on the system, /usr/bin/ls: not refused: $(cat "$scratch/log")"
    [ -f "$scratch/on_system.unchanged" ] || fail "on the system, /usr/bin/ls: the refusal changed the record or /usr"
fi

[ "$failures" -eq 0 ]
