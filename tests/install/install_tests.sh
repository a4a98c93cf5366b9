#!/bin/sh
# install_tests.sh TEST BUILD_DIR SOURCE_DIR PREFIX_DIR [SANITIZER_FLAGS]
# SANITIZER_FLAGS: those of a sanitized build, which its consumers need too.
# One test of the installed tree (see CMakeLists.txt). "prefix" installs into
# PREFIX_DIR/original and moves it to PREFIX_DIR/moved, which the other tests
# use: nothing in it may depend on where it was installed.
set -eu
test_name=$1 build=$2 source=$3 dir=$4 flags=${5:-}
moved=$dir/moved
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# expect_output NAME EXPECTED_FILE ACTUAL_FILE
expect_output() {
    diff -u "$2" "$3" >&2 || fail "$1: unexpected output"
}

# build_all_targets PREFIX: builds and runs tests/install/all_targets against
# the package installed in PREFIX: every exported target, each archive whole.
build_all_targets() {
    cmake -S "$source/tests/install/all_targets" -B "$work/all_targets" -G Ninja \
        -DCMAKE_PREFIX_PATH="$1" -DEXPECTED_TARGETS="$build/exported-targets.txt" \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log" >&2; fail "configure a consumer of every target in $1"; }
    cmake --build "$work/all_targets" >"$work/build.log" 2>&1 ||
        { cat "$work/build.log" >&2; fail "build a consumer of every target in $1"; }
    "$work/all_targets/all_targets" || fail "the consumer of every target in $1 does not run"
}

# The summary of lift.vorn by the consumer, and of its completed copy.
check_consumer() {
    program=$1
    cp "$source/examples/lift.vorn" "$work/lift.vorn"
    status=0
    (cd "$work" && "$program" lift.vorn >lift.out 2>lift.err) || status=$?
    [ "$status" -eq 1 ] || fail "consumer on lift.vorn: status $status, expected 1"
    cat >"$work/lift.expected" <<'END'
model: 2 states, 4 transitions
determinism: failed
ERROR: in state A :
  behavior not defined when not go
transition 0: 1
transition 1: go
transition 2: not go
transition 3: go
END
    expect_output "consumer on lift.vorn" "$work/lift.expected" "$work/lift.out"
    grep -q '^reading lift.vorn$' "$work/lift.err" || fail "consumer: no reading line"
    (cd "$work" && "$moved/bin/vorn" complete lift.vorn complete.vorn 2>/dev/null)
    (cd "$work" && "$program" complete.vorn >complete.out 2>/dev/null) ||
        fail "consumer on the completed model: status $?"
    grep -q '^determinism: ok$' "$work/complete.out" || fail "completed model not deterministic"
}

case $test_name in
prefix)
    rm -rf "$dir"
    mkdir -p "$dir"
    cmake --install "$build" --prefix "$dir/original" >"$work/install.log" ||
        { cat "$work/install.log" >&2; fail "cmake --install"; }
    package_files=$(find "$dir/original" -name '*.cmake' -o -name '*.pc')
    [ -n "$package_files" ] || fail "no package files installed"
    for f in $package_files; do
        for path in "$source" "$build" "$dir"; do
            if grep -n -F "$path" "$f" >&2; then
                fail "$f names $path"
            fi
        done
    done
    # Internal headers come only where a public one includes them.
    for detail in $(cd "$dir/original/include" && find . -path '*/detail/*' -name '*.h'); do
        grep -rqF "#include \"${detail#./}\"" "$dir/original/include" ||
            fail "detail header $detail installed but included by none"
    done
    for f in bin/walkforge bin/vorn share/man/man1/walkforge.1.gz share/man/man1/vorn.1.gz \
        share/bash-completion/completions/vorn include/walkforge/model/container.h \
        share/doc/walkforge/README.md share/doc/walkforge/docs/vorn-format.md \
        share/doc/walkforge/docs/cookbook.md share/doc/walkforge/docs/library.md; do
        [ -e "$dir/original/$f" ] || fail "$f not installed"
    done
    # Every library whose headers are installed is installed too.
    for target in $(cat "$build/exported-targets.txt"); do
        [ -f "$dir/original/lib/libwf_${target#walkforge::}.a" ] || fail "$target: no library installed"
    done
    # What only the Debian packages need stays out of a plain install.
    for f in share/doc/libwalkforge-dev share/lintian; do
        [ ! -e "$dir/original/$f" ] || fail "$f installed outside the packages"
    done
    mv "$dir/original" "$moved"
    ;;

consumer_cmake)
    cmake -S "$source/examples/consumer" -B "$work/build" -G Ninja \
        -DCMAKE_PREFIX_PATH="$moved" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log" >&2; fail "consumer configure"; }
    found=$(sed -n 's/^walkforge_DIR:PATH=//p' "$work/build/CMakeCache.txt")
    [ "$found" = "$moved/lib/cmake/walkforge" ] || fail "package found in $found"
    cmake --build "$work/build" >"$work/build.log" 2>&1 ||
        { cat "$work/build.log" >&2; fail "consumer build"; }
    check_consumer "$work/build/model_summary"
    ;;

consumer_all_targets)
    build_all_targets "$moved"
    ;;

consumer_pkgconfig)
    export PKG_CONFIG_PATH="$moved/lib/pkgconfig"
    cflags=$(pkg-config --cflags walkforge) || fail "pkg-config --cflags"
    libs=$(pkg-config --libs walkforge) || fail "pkg-config --libs"
    # The prefix is found from the .pc file's own place.
    [ "$(cd "$(pkg-config --variable=prefix walkforge)" && pwd -P)" = "$(cd "$moved" && pwd -P)" ] ||
        fail "pkg-config prefix: $(pkg-config --variable=prefix walkforge)"
    # shellcheck disable=SC2086
    c++ -std=c++20 $flags $cflags "$source/examples/consumer/model_summary.cpp" \
        -o "$work/model_summary" $libs || fail "build with pkg-config"
    check_consumer "$work/model_summary"
    # The libraries the file names are every one installed, and the system
    # libraries it adds are all that their whole archives need.
    ours=$(pkg-config --libs-only-l walkforge | tr ' ' '\n' | sed -n 's/^-lwf_//p' | sort)
    [ "$ours" = "$(sed 's/^walkforge:://' "$build/exported-targets.txt" | sort)" ] ||
        fail "pkg-config names $ours"
    archives=""
    for name in $ours; do archives="$archives $moved/lib/libwf_$name.a"; done
    # shellcheck disable=SC2086
    c++ -std=c++20 $flags "$source/tests/install/all_targets/main.cpp" -o "$work/all_targets" \
        -Wl,--whole-archive $archives -Wl,--no-whole-archive $libs ||
        fail "every archive, whole, with the libraries of pkg-config"
    "$work/all_targets" || fail "the consumer of every library does not run"
    ;;

headers)
    # Each installed header compiles on its own, with include/ as the only
    # path of ours, and its includes of ours all go through walkforge/: a
    # project's own util/ or model/ headers, even ahead in the search path,
    # are never taken for ours. The decoys below prove it.
    mkdir -p "$work/decoy/util" "$work/decoy/model" "$work/decoy/bdd"
    for h in util/Stringpp.h util/string_type.h model/records.h model/declarations.h bdd/bddpp.h; do
        echo '#error a header of the consumer project was taken for one of walkforge' >"$work/decoy/$h"
    done
    count=0
    for h in $(cd "$moved/include" && find walkforge -name '*.h' | sort); do
        if grep -n '#include "' "$moved/include/$h" | grep -v '#include "walkforge/' >&2; then
            fail "$h includes a header outside walkforge/"
        fi
        printf '#include <%s>\n' "$h" >"$work/one.cpp"
        c++ -std=c++20 -fsyntax-only -I"$work/decoy" -I"$moved/include" "$work/one.cpp" ||
            fail "$h does not compile on its own"
        count=$((count + 1))
    done
    [ "$count" -gt 20 ] || fail "only $count headers installed"
    ;;

programs)
    cp "$source/examples/lift.vorn" "$work/"
    [ "$("$moved/bin/walkforge" -v)" = "walkforge : version  $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")" ] ||
        fail "walkforge -v"
    (cd "$work" && "$moved/bin/walkforge" lift 2 -targetfile paths.txt >/dev/null) || fail "walkforge lift 2"
    [ -s "$work/paths.txt" ] || fail "walkforge wrote no paths"
    (cd "$work" && "$moved/bin/vorn" count lift.vorn 2 >count.txt 2>/dev/null) || fail "vorn count"
    "$moved/bin/vorn" --version | grep -q '^vorn ' || fail "vorn --version"
    ;;

man_pages)
    for page in walkforge vorn; do
        file=$moved/share/man/man1/$page.1.gz
        # As lintian checks them.
        LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" \
            >/dev/null 2>"$work/warnings"
        [ ! -s "$work/warnings" ] || { cat "$work/warnings" >&2; fail "$page(1): man warnings"; }
        LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man -l "$file" >"$work/$page.txt" 2>/dev/null
        for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS'; do
            grep -q "^$section\$" "$work/$page.txt" || fail "$page(1) has no $section"
        done
    done
    grep -q '^EXAMPLES$' "$work/walkforge.txt" || fail "walkforge(1) has no EXAMPLES"
    # One section per subcommand of vorn --help, each with an exit status and an example.
    subcommands=$("$moved/bin/vorn" --help | sed -n '/^Subcommands:$/,/^$/s/^  \([^ ][^ ]*\) .*/\1/p')
    [ -n "$subcommands" ] || fail "no subcommand in vorn --help"
    for sub in $subcommands; do
        awk -v head="   vorn $sub" '$0 == head {on = 1; next} /^   [^ ]/ || /^[A-Z]/ {on = 0} on' \
            "$work/vorn.txt" >"$work/section"
        [ -s "$work/section" ] || fail "vorn(1) has no section for $sub"
        grep -q 'Example' "$work/section" || fail "vorn(1): no example for $sub"
        grep -q 'Exit *status' "$work/section" || fail "vorn(1): no exit status for $sub"
    done
    ;;

completion)
    PATH=$moved/bin:$PATH
    export PATH
    mkdir "$work/models"
    touch "$work/lift.vorn" "$work/notes.txt"
    cd "$work"
    # complete WORDS...: what bash offers for the last word ("" for a new one).
    complete() {
        bash -c '
            . "$1"
            shift
            COMP_WORDS=("$@")
            COMP_CWORD=$(($# - 1))
            COMP_LINE="$*"
            COMPREPLY=()
            _vorn
            [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | sort
        ' complete "$moved/share/bash-completion/completions/vorn" "$@" 2>/dev/null
    }
    expect() { # expect "EXPECTED LINES" WORDS...
        expected=$1
        shift
        actual=$(complete "$@" | tr '\n' ' ')
        [ "$actual" = "$expected" ] || fail "completion of '$*': got '$actual', expected '$expected'"
    }
    all=$(vorn --help | sed -n '/^Subcommands:$/,/^$/s/^  \([^ ][^ ]*\) .*/\1/p' | sort | tr '\n' ' ')
    expect "$all" vorn ""
    expect "complete count coverage " vorn co
    expect "--help --version " vorn --
    expect "lift.vorn models " vorn report ""
    expect "lift.vorn models " vorn count ""
    expect "" vorn count lift.vorn ""
    expect "lift.vorn models " vorn write lift.vorn --module m ""
    expect "--help --module --trace " vorn write lift.vorn --
    expect "vhdl vhdl-gates " vorn expr a --format vh
    expect "lift.vorn models notes.txt " vorn tables lift.vorn --txt ""
    ;;

debian_package)
    # The packages are unpacked into a folder, not installed into the system:
    # their programs run from there, the consumers build against its usr/, and
    # the development packages libwalkforge-dev depends on must be the ones
    # this machine builds with.
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack"; }
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
    deb=$work/walkforge_${version}_amd64.deb
    dev=$work/libwalkforge-dev_${version}_amd64.deb
    for f in "$deb" "$dev"; do
        [ -f "$f" ] || { ls "$work" >&2; fail "no $(basename "$f")"; }
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    for dependency in libfltk1.3 libgmp libx11 libstdc++ libgvc; do
        case $depends in *"$dependency"*) ;; *) fail "walkforge Depends lacks $dependency: $depends" ;; esac
    done
    [ "$(dpkg-deb -f "$deb" Suggests)" = gv ] || fail "walkforge Suggests: $(dpkg-deb -f "$deb" Suggests)"
    [ "$(dpkg-deb -f "$deb" Recommends)" = fig2dev ] || fail "walkforge Recommends: $(dpkg-deb -f "$deb" Recommends)"
    dev_depends=$(dpkg-deb -f "$dev" Depends)
    for dependency in libfltk1.3-dev libx11-dev libgmp-dev nlohmann-json3-dev libgraphviz-dev pkgconf; do
        case $dev_depends in *"$dependency"*) ;; *) fail "libwalkforge-dev Depends lacks $dependency: $dev_depends" ;; esac
    done
    # Each dependency (one of its alternatives) is installed here.
    echo "$dev_depends" | tr ',' '\n' | while read -r group; do
        found=no
        for alternative in $(echo "$group" | tr '|' ' '); do
            if dpkg-query -W -f='${Status}\n' "$alternative" 2>/dev/null | grep -q 'install ok installed'; then
                found=yes
            fi
        done
        [ $found = yes ] || fail "libwalkforge-dev depends on $group, which is not installed"
    done
    dpkg-deb -x "$deb" "$work/root"
    dpkg-deb -c "$deb" | grep -E '/usr/(include|lib)/' >&2 && fail "walkforge holds development files"
    for f in usr/share/man/man1/walkforge.1.gz usr/share/man/man1/vorn.1.gz \
        usr/share/bash-completion/completions/vorn usr/share/doc/walkforge/copyright \
        usr/share/doc/walkforge/docs/cookbook.md; do
        [ -e "$work/root/$f" ] || fail "$f not in walkforge"
    done
    dpkg-deb -x "$dev" "$work/dev"
    dpkg-deb -c "$dev" | grep -E '/usr/(bin|share/man)/' >&2 && fail "libwalkforge-dev holds programs"
    for f in usr/include/walkforge/model/container.h usr/lib/cmake/walkforge/walkforge-config.cmake \
        usr/lib/pkgconfig/walkforge.pc usr/share/doc/libwalkforge-dev/copyright; do
        [ -e "$work/dev/$f" ] || fail "$f not in libwalkforge-dev"
    done
    # The static libraries are shipped without their debug information.
    for archive in "$work"/dev/usr/lib/*.a; do
        if readelf -S --wide "$archive" | grep -q '\.debug_'; then
            fail "$(basename "$archive") keeps its debug information"
        fi
    done
    echo "installed sizes: walkforge $(dpkg-deb -f "$deb" Installed-Size) KiB," \
        "libwalkforge-dev $(dpkg-deb -f "$dev" Installed-Size) KiB"
    cp "$source/examples/lift.vorn" "$work/"
    (cd "$work" && root/usr/bin/walkforge lift 2 >paths.txt) || fail "walkforge from the package"
    grep -q . "$work/paths.txt" || fail "walkforge from the package wrote no paths"
    (cd "$work" && root/usr/bin/vorn count lift.vorn 2 >/dev/null 2>&1) || fail "vorn from the package"
    # Both packages unpacked in one tree, as dpkg would install them.
    dpkg-deb -x "$dev" "$work/root"
    moved=$work/root/usr
    cmake -S "$source/examples/consumer" -B "$work/consumer" -G Ninja \
        -DCMAKE_PREFIX_PATH="$work/root/usr" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log" >&2; fail "consumer configure against the packages"; }
    cmake --build "$work/consumer" >"$work/build.log" 2>&1 ||
        { cat "$work/build.log" >&2; fail "consumer build against the packages"; }
    check_consumer "$work/consumer/model_summary"
    build_all_targets "$work/root/usr"
    # No errors; the warnings kept are listed with their reasons in
    # lintian-kept.txt, and any other fails the test.
    lintian --allow-root --tag-display-limit 0 "$deb" "$dev" >"$work/lintian.txt" 2>&1 || true
    cat "$work/lintian.txt"
    if grep '^E: ' "$work/lintian.txt" >&2; then
        fail "lintian errors"
    fi
    if [ -n "$flags" ]; then
        echo "lintian warnings not compared with lintian-kept.txt: this build is sanitized" \
            "($flags), which no package ships"
        exit 0
    fi
    grep '^W: ' "$work/lintian.txt" | sed 's/^W: [^:]*: \([^ ]*\).*/\1/' | sort -u >"$work/warnings"
    sed -n 's/^\([a-z0-9-]*\):.*/\1/p' "$source/tests/install/lintian-kept.txt" | sort -u >"$work/kept"
    unexpected=$(comm -23 "$work/warnings" "$work/kept")
    [ -z "$unexpected" ] || fail "lintian warnings not in lintian-kept.txt: $unexpected"
    ;;

*)
    fail "unknown test $test_name"
    ;;
esac
