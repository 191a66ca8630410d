#!/bin/sh
# Puts the program in place and takes it back again, keeping a record of
# what it did so that uninstalling removes exactly that and nothing else.
#   DESTDIR=... sh scripts/install.sh install BUILD_DIR PREFIX RECORD
#   sh scripts/install.sh uninstall RECORD
# The record holds one line per directory the install had to make
# ("dir PATH") and per file it put in place ("file SHA256 PATH"), DESTDIR
# included, in the order they were made; each install adds its own lines.
# Neither command touches a file that a Debian package owns.
set -eu

# The Debian package that owns a path, or a diversion of it, printed; false
# when none does or there is no dpkg.
debian_owner() {
    command -v dpkg >/dev/null 2>&1 || return 1
    for candidate in "$1" "$(readlink -f "$1" 2>/dev/null || echo "$1")"; do
        if owner=$(dpkg -S "$candidate" 2>/dev/null); then
            owner=${owner%%
*}
            echo "${owner%%: *}"
            return 0
        fi
    done
    return 1
}

checksum() {
    sum=$(sha256sum <"$1" 2>/dev/null) || return 0
    echo "${sum%% *}"
}

# Makes a directory and those above it that are missing, noting each.
make_directory() {
    [ -d "$1" ] && return 0
    make_directory "$(dirname "$1")"
    mkdir "$1"
    printf 'dir %s\n' "$1" >>"$record"
}

install_build() {
    build_dir=$1
    prefix=$2
    record=$3
    destdir=${DESTDIR:-}
    case "$prefix" in
        /*) ;;
        *) echo "install: PREFIX must be an absolute path, not '$prefix'" >&2; exit 2 ;;
    esac

    # CMake installs into a scratch directory first, which tells what goes
    # where before anything is put in place.
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    DESTDIR=$stage cmake --install "$build_dir" --prefix "$prefix" >/dev/null
    files=$(cd "$stage" && find . -type f | sed 's/^\.//' | sort)

    while IFS= read -r file; do
        [ -n "$file" ] || continue
        target=$destdir$file
        if [ -e "$target" ] && owner=$(debian_owner "$target"); then
            echo "install: $target belongs to the Debian package $owner; nothing installed" >&2
            echo "install: remove that package first, or install elsewhere (PREFIX=/usr/local)" >&2
            exit 1
        fi
    done <<EOF
$files
EOF

    mkdir -p "$(dirname "$record")"
    while IFS= read -r file; do
        [ -n "$file" ] || continue
        target=$destdir$file
        make_directory "$(dirname "$target")"
        install -p -m "$(stat -c %a "$stage$file")" "$stage$file" "$target"
        printf 'file %s %s\n' "$(checksum "$target")" "$target" >>"$record"
        echo "installed $target"
    done <<EOF
$files
EOF
}

# The record's entries, last first, each path once: its latest entry. The
# last line counts even without a newline after it.
entries_to_undo() {
    awk '{ entry[NR] = $0 }
         END { for (n = NR; n > 0; n--) { path = entry[n]; sub(/^(file [^ ]* |dir )/, "", path); if (!seen[path]++) print entry[n] } }' "$1"
}

# Refuses, before anything is removed, when a file of the record belongs to
# a Debian package or cannot be removed by whoever runs this.
check_removable() {
    while IFS= read -r entry; do
        [ "${entry%% *}" = file ] || continue
        path=${entry#file * }
        [ -e "$path" ] || [ -L "$path" ] || continue
        if owner=$(debian_owner "$path"); then
            echo "uninstall: $path belongs to the Debian package $owner; nothing removed" >&2
            echo "uninstall: remove the package with apt-get, or forget this install by deleting $record" >&2
            exit 1
        fi
        if [ ! -w "$(dirname "$path")" ]; then
            echo "uninstall: no right to remove $path; nothing removed (run it as the user who installed)" >&2
            exit 1
        fi
    done <<EOF
$entries
EOF
}

uninstall_record() {
    record=$1
    if [ ! -f "$record" ]; then
        echo "uninstall: no record of an install in $record, so nothing is removed" >&2
        echo "uninstall: only what \`make install\` put in place, and noted there, is ever removed" >&2
        exit 1
    fi
    entries=$(entries_to_undo "$record")
    check_removable

    while IFS= read -r entry; do
        case "$entry" in
            file\ *)
                path=${entry#file * }
                recorded=${entry#file }
                recorded=${recorded%% *}
                [ -e "$path" ] || [ -L "$path" ] || continue
                if [ "$(checksum "$path")" != "$recorded" ]; then
                    echo "uninstall: left $path: it has changed since it was installed" >&2
                    continue
                fi
                rm -f "$path"
                echo "removed $path"
                ;;
            dir\ *)
                path=${entry#dir }
                if rmdir "$path" 2>/dev/null; then echo "removed $path/"; fi
                ;;
        esac
    done <<EOF
$entries
EOF
    rm -f "$record"
}

case "${1:-}" in
    install) shift; install_build "$@" ;;
    uninstall) shift; uninstall_record "$@" ;;
    *) echo "usage: install.sh install BUILD_DIR PREFIX RECORD | install.sh uninstall RECORD" >&2; exit 2 ;;
esac
