#!/bin/sh
# Puts the program in place and takes it back again, keeping a record of
# what it did so that uninstalling removes exactly that and nothing else.
#   DESTDIR=... sh scripts/install.sh install BUILD_DIR PREFIX
#   DESTDIR=... sh scripts/install.sh uninstall PREFIX
# Everything happens under the install's root, PREFIX within DESTDIR. The
# record lies there too, in share/trellisworth/install_record.txt, owned by
# whoever installed and writable by no one else, so that no other user can
# change what a later uninstall removes. Its first line names it; then come
# one line per directory the install had to make ("dir PATH") and per file it
# put in place ("file SHA256 PATH"), DESTDIR included, in the order they were
# made; each install adds its own lines.
# Every line of a record, and every line an install is about to note, must
# hold a plain path under the root (no symbolic link on the way, no '.' or
# '..'), naming nothing but a regular file or a directory, that no Debian
# package owns under any of its names; a record with a line that does not is
# refused as a whole and nothing is touched.
set -eu

header="trellisworth install record 1"

refuse() {
    echo "$action: $*" >&2
    exit 1
}

# A value with a newline or another control character could not be noted in
# the record, nor named plainly in a message: it is refused outright.
refuse_control_characters() {
    case "$2" in
        *[[:cntrl:]]*) refuse "$1 holds a newline or another control character; nothing $done" ;;
    esac
}

# Sets root, the install's PREFIX within DESTDIR, and record, from the values
# given; each must be an absolute plain path.
find_root() {
    prefix=$1
    destdir=${DESTDIR:-}
    refuse_control_characters PREFIX "$prefix"
    refuse_control_characters DESTDIR "$destdir"
    case "$prefix" in
        "") refuse "PREFIX is empty; name the folder to install under, as PREFIX=/usr/local" ;;
        /*) ;;
        *) refuse "PREFIX must be an absolute path, not '$prefix'" ;;
    esac
    case "$destdir" in
        "" | /*) ;;
        *) refuse "DESTDIR must be an absolute path, not '$destdir'" ;;
    esac
    while [ "$destdir" != "${destdir%/}" ]; do destdir=${destdir%/}; done
    while [ "$prefix" != "${prefix%/}" ]; do prefix=${prefix%/}; done
    [ -n "$prefix" ] || refuse "PREFIX=/ would scatter the program over the top of the file system; name a folder, as PREFIX=/usr/local"
    root=$destdir$prefix
    if [ "$(realpath -m -- "$root")" != "$root" ]; then
        refuse "$root is not a plain path (it leads to $(realpath -m -- "$root")): give PREFIX and DESTDIR without symbolic links, '.' or '..'"
    fi
    record=$root/share/trellisworth/install_record.txt
}

# The checksum of a file, or nothing when it cannot be read.
checksum() {
    sum=$(sha256sum <"$1" 2>/dev/null) || return 0
    echo "${sum%% *}"
}

# The path of an entry: what follows "dir " or "file SHA256 ".
entry_path() {
    case "$1" in
        "dir "*) echo "${1#dir }" ;;
        "file "*" "*) echo "${1#file * }" ;;
    esac
}

# A path's other name on a system with merged /usr, within DESTDIR, whose
# tree stands for a system of its own: /bin/ls for /usr/bin/ls and the other
# way round, as dpkg may list either.
merged_usr_name() {
    on_system=${1#"$destdir"}
    case "$on_system" in
        /usr/*) echo "$destdir${on_system#/usr}" ;;
        *) echo "$destdir/usr$on_system" ;;
    esac
}

# The Debian packages that own any of the paths given one a line, under
# either of its names, as dpkg answers: "OWNER: PATH" lines.
debian_owners() {
    command -v dpkg >/dev/null 2>&1 || return 0
    while IFS= read -r path; do
        if [ -n "$path" ]; then printf '%s\n' "$path" "$(merged_usr_name "$path")"; fi
    done | xargs -r -d '\n' dpkg -S 2>/dev/null || true
}

# The owner of PATH under either of its names, from debian_owners' answer
# in owners; false when none owns it.
owner_of() {
    other_name=$(merged_usr_name "$1")
    while IFS= read -r answer; do
        for name in "$1" "$other_name"; do
            case "$answer" in
                *": $name") echo "${answer%": $name"}"; return 0 ;;
            esac
        done
    done <<EOF
$owners
EOF
    return 1
}

# Why the entry cannot be vouched for, printed; false when it can.
fault() {
    case "$1" in
        *[[:cntrl:]]*) echo "it holds a control character"; return 0 ;;
        "dir "*) kind=dir ;;
        "file "*" "*)
            kind=file
            sha=${1#file }
            sha=${sha%% *}
            if [ ${#sha} -ne 64 ] || [ "${sha#*[!0-9a-f]}" != "$sha" ]; then
                echo "its checksum is not a SHA-256 one"; return 0
            fi
            ;;
        *) echo "it is not a line of a record"; return 0 ;;
    esac
    path=$(entry_path "$1")
    resolved=$(realpath -m -- "$path")
    if [ "$path" != "$root" ] && [ "${path#"$root"/}" = "$path" ]; then
        echo "it is outside $root"
    elif [ "$resolved" != "$path" ]; then
        echo "it is not a plain path: it leads to $resolved"
    elif [ -e "$path" ] && [ ! -f "$path" ] && [ ! -d "$path" ]; then
        echo "it is not a regular file or a directory"
    elif [ "$kind" = file ] && [ -d "$path" ]; then
        echo "it is a directory"
    elif [ "$kind" = dir ] && [ -f "$path" ]; then
        echo "it is not a directory"
    elif owner=$(owner_of "$path"); then
        echo "it belongs to the Debian package $owner"
    elif [ "$action" = uninstall ] && [ -e "$path" ] && [ ! -w "$(dirname -- "$path")" ]; then
        echo "you have no right to remove it (run uninstall as the user who installed)"
    else
        return 1
    fi
}

existing_paths() {
    while IFS= read -r entry; do
        path=$(entry_path "$entry")
        if [ -e "$path" ]; then echo "$path"; fi
    done <<EOF
$1
EOF
}

# Refuses, before anything is touched, when any of the entries given one a
# line cannot be vouched for, naming the first such.
vouch_for() {
    entries=$1
    owners=$(existing_paths "$entries" | debian_owners)
    while IFS= read -r entry; do
        [ -n "$entry" ] || continue
        if why=$(fault "$entry"); then
            refuse "cannot vouch for '$entry': $why; nothing $done"
        fi
    done <<EOF
$entries
EOF
}

# The record's lines after its first, once it is known to be a record that
# whoever runs this wrote and no one else may change.
read_record() {
    if [ -L "$record" ] || [ ! -f "$record" ] || [ "$(head -n 1 -- "$record")" != "$header" ]; then
        refuse "$record is not a record of an install; nothing $done (move it away to go on)"
    fi
    if [ "$(stat -c %u -- "$record")" != "$(id -u)" ]; then
        refuse "$record belongs to another user; nothing $done (run $action as the user who installed)"
    fi
    case "$(stat -c %A -- "$record")" in
        ?????w???? | ????????w?) refuse "$record may be changed by others; nothing $done" ;;
    esac
    tail -n +2 -- "$record"
}

# Writes the record afresh, by a rename so that it is never half written:
# its first line, then the entries given, readable by all and writable by its
# owner alone.
write_record() {
    new=$(mktemp "$record.XXXXXX")
    { echo "$header"; if [ -n "$1" ]; then printf '%s\n' "$1"; fi; } >"$new"
    chmod 644 "$new"
    mv -f -- "$new" "$record"
}

# The directories above PATH, up to the root, that are missing, outermost
# first, as "dir" entries.
missing_directories() {
    set -- "$(dirname -- "$1")"
    [ -e "$1" ] || [ -L "$1" ] && return 0
    [ "${1#"$root"}" != "$1" ] || return 0
    missing_directories "$1"
    printf 'dir %s\n' "$1"
}

install_build() {
    build_dir=$1
    find_root "$2"
    noted=""
    if [ -e "$record" ] || [ -L "$record" ]; then noted=$(read_record); fi
    vouch_for "$noted"

    # CMake installs into a scratch directory first, which tells what goes
    # where before anything is put in place.
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    DESTDIR=$stage cmake --install "$build_dir" --prefix "$prefix" >/dev/null
    files=$(cd "$stage" && find . -type f | sed 's/^\.//' | sort)

    # What the install will note, checked before anything is made: first the
    # directories the record needs, then each file with those it needs.
    record_directories=""
    if [ ! -e "$record" ]; then record_directories=$(missing_directories "$record"); fi
    planned=$({ if [ -n "$record_directories" ]; then echo "$record_directories"; fi
        while IFS= read -r file; do
            [ -n "$file" ] || continue
            missing_directories "$destdir$file"
            printf 'file %s %s\n' "$(checksum "$stage$file")" "$destdir$file"
        done <<EOF
$files
EOF
    } | awk '!seen[$0]++')
    vouch_for "$planned"

    mkdir -p -- "$(dirname -- "$root")"
    if [ ! -e "$record" ]; then
        while IFS= read -r entry; do
            if [ -n "$entry" ]; then mkdir -- "$(entry_path "$entry")"; fi
        done <<EOF
$record_directories
EOF
        write_record "$record_directories"
    fi
    while IFS= read -r entry; do
        target=$(entry_path "$entry")
        case "$entry" in
            "dir "*)
                [ -d "$target" ] && continue
                mkdir -- "$target"
                ;;
            "file "*)
                install -p -m "$(stat -c %a "$stage${target#"$destdir"}")" "$stage${target#"$destdir"}" "$target"
                echo "installed $target"
                ;;
        esac
        echo "$entry" >>"$record"
    done <<EOF
$planned
EOF
}

# The record's entries, last first, each path once: its latest entry.
entries_to_undo() {
    printf '%s\n' "$1" | awk '{ entry[NR] = $0 }
         END { for (n = NR; n > 0; n--) { path = entry[n]; sub(/^(file [^ ]* |dir )/, "", path); if (!seen[path]++) print entry[n] } }'
}

uninstall_record() {
    find_root "$1"
    if [ ! -e "$record" ] && [ ! -L "$record" ]; then
        refuse "no record of an install in $record, so nothing is removed; only what \`make install\` put in place, and noted there, is ever removed"
    fi
    noted=$(read_record)
    vouch_for "$noted"
    entries=$(entries_to_undo "$noted")

    left=""
    while IFS= read -r entry; do
        case "$entry" in
            "file "*)
                path=$(entry_path "$entry")
                recorded=${entry#file }
                recorded=${recorded%% *}
                [ -e "$path" ] || continue
                if [ "$(checksum "$path")" != "$recorded" ]; then
                    echo "uninstall: left $path: it has changed since it was installed" >&2
                    left="$left$entry
"
                    continue
                fi
                rm -f -- "$path"
                echo "removed $path"
                ;;
        esac
    done <<EOF
$entries
EOF
    if [ -z "$left" ]; then rm -f -- "$record"; fi

    while IFS= read -r entry; do
        case "$entry" in
            "dir "*)
                path=$(entry_path "$entry")
                if rmdir -- "$path" 2>/dev/null; then echo "removed $path/"; fi
                ;;
        esac
    done <<EOF
$entries
EOF

    # What was left stays noted, with the directories around it.
    if [ -n "$left" ]; then
        kept=$(printf '%s\n' "$noted" | while IFS= read -r entry; do
            case "$entry" in
                "dir "*) if [ -d "$(entry_path "$entry")" ]; then echo "$entry"; fi ;;
            esac
        done)
        write_record "$kept${kept:+
}${left%?}"
        echo "uninstall: $record keeps what was left" >&2
    fi
}

case "${1:-}" in
    install) action=install done=installed; shift; install_build "$@" ;;
    uninstall) action=uninstall done=removed; shift; uninstall_record "$@" ;;
    *) echo "usage: install.sh install BUILD_DIR PREFIX | install.sh uninstall PREFIX" >&2; exit 2 ;;
esac
