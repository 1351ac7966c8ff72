#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine: installs the packages the project needs,
# configures and builds, then starts the program or runs every test.
#   tools/dev.sh run     build and start Vellodrin
#   tools/dev.sh test    build with g++ and run the whole test suite, then build with clang,
#                        AddressSanitizer and UBSan (any warning an error) and run it again
#   tools/dev.sh build   install packages, configure and build only
#   tools/dev.sh bench   also install what the benchmarks need, then run them all
#   tools/dev.sh screenshots   remake the README's pictures of the windows (docs/screenshots/)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
SANITIZE_DIR=${SANITIZE_DIR:-build-sanitize}
JOBS=${JOBS:-$(nproc)}
PACKAGES=(cmake g++ make pkg-config clang-format clang libclang-rt-14-dev
          qt6-base-dev qt6-multimedia-dev libgl-dev libsqlcipher-dev nettle-dev
          sqlcipher msmtp python3 python3-aiosmtpd zip unzip dbus-daemon
          xvfb xauth openbox x11-utils xdotool)
# Only the benchmarks need these (the watcher of mapped windows).
BENCH_PACKAGES=(libxcb1-dev)
# Only the README's pictures need this (taking a picture of a window).
SCREENSHOT_PACKAGES=(imagemagick)

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build() {
    install_packages
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD_DIR" -j "$JOBS"
}

sanitize_build() {
    local fresh=()
    # A folder configured for another compiler starts afresh.
    grep -qs '^CMAKE_CXX_COMPILER:.*clang++' "$SANITIZE_DIR/CMakeCache.txt" || fresh=(--fresh)
    cmake "${fresh[@]}" -S . -B "$SANITIZE_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DVELLODRIN_SANITIZE=ON -DVELLODRIN_WARNINGS_AS_ERRORS=ON >/dev/null
    cmake --build "$SANITIZE_DIR" -j "$JOBS"
}

# Each suite's output is kept beside its build, for the summary's closing line.
run_tests() {
    (cd "$1" && ctest --output-on-failure -j "$JOBS" --timeout 600) | tee "$1/ctest-output.log"
}

# Each stage runs with errexit of its own, and a failed one does not stop the script (a failed build
# skips its own tests only), so that the last line can say what passed and what failed.
passed=()
failed=()
stage_status=0
stage() {
    local name=$1 start=$SECONDS
    shift
    echo "==> $name"
    set +e
    (set -e; "$@")
    stage_status=$?
    set -e
    if [ "$stage_status" -eq 0 ]; then
        passed+=(" $name ($((SECONDS - start)) s)")
    else
        failed+=(" $name")
    fi
}

# The stages, then the two suites' closing lines added up in ctest's own words, as the last line.
summary() {
    local IFS=, ran=0 failures=0 percent=0
    if [ ${#failed[@]} -eq 0 ]; then
        echo "tools/dev.sh test: PASSED in $SECONDS s:${passed[*]}"
    else
        echo "tools/dev.sh test: FAILED:${failed[*]} (passed:${passed[*]:- nothing})"
    fi
    local line
    while read -r line; do
        [[ $line =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]] || continue
        failures=$((failures + BASH_REMATCH[1]))
        ran=$((ran + BASH_REMATCH[2]))
    done < <(cat "$BUILD_DIR/ctest-output.log" "$SANITIZE_DIR/ctest-output.log" 2>/dev/null)
    # A stage without tests (a failed build) counts as a failed test, so the line never reads 100%.
    if [ ${#failed[@]} -gt 0 ] && [ "$failures" -eq 0 ]; then
        failures=1
        ran=$((ran + 1))
    fi
    if [ "$ran" -gt 0 ]; then percent=$(((ran - failures) * 100 / ran)); fi
    echo "${percent}% tests passed, ${failures} tests failed out of ${ran} (both suites)"
    [ ${#failed[@]} -eq 0 ]
}

case "${1:-}" in
run)
    build
    exec "$BUILD_DIR/Vellodrin/bin/vellodrin"
    ;;
test)
    rm -f "$BUILD_DIR/ctest-output.log" "$SANITIZE_DIR/ctest-output.log"
    stage "g++ build" build
    if [ "$stage_status" -eq 0 ]; then stage "g++ tests" run_tests "$BUILD_DIR"; fi
    stage "clang ASan+UBSan build" sanitize_build
    if [ "$stage_status" -eq 0 ]; then stage "ASan+UBSan tests" run_tests "$SANITIZE_DIR"; fi
    summary
    ;;
build)
    build
    ;;
bench)
    PACKAGES+=("${BENCH_PACKAGES[@]}")
    build
    exec cmake --build "$BUILD_DIR" --target run-benchmarks
    ;;
screenshots)
    PACKAGES+=("${SCREENSHOT_PACKAGES[@]}")
    build
    exec tools/screenshots.sh "$BUILD_DIR"
    ;;
*)
    echo "usage: $0 run|test|build|bench|screenshots" >&2
    exit 2
    ;;
esac
