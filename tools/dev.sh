#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine: installs the packages the project needs,
# configures and builds, then starts the program or runs every test.
#   tools/dev.sh run     build and start Vellodrin
#   tools/dev.sh test    build and run the whole test suite, the sending tests also under sanitizers
#   tools/dev.sh build   install packages, configure and build only
#   tools/dev.sh bench   also install what the benchmarks need, then run them all
#   tools/dev.sh screenshots   remake the README's pictures of the windows (docs/screenshots/)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
SANITIZE_DIR=${SANITIZE_DIR:-build-sanitize}
PACKAGES=(cmake g++ make pkg-config clang-format
          qt6-base-dev qt6-multimedia-dev libgl-dev libsqlcipher-dev libssl-dev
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
    cmake --build "$BUILD_DIR" -j "$(nproc)"
}

# Closing the window and quitting in the middle of a send, once more with AddressSanitizer and UBSan.
# Runs before the whole suite, so that the suite's summary stays the last line.
sanitized_tests() {
    cmake -S . -B "$SANITIZE_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
    cmake --build "$SANITIZE_DIR" -j "$(nproc)" --target sanitized_tests
    (cd "$SANITIZE_DIR" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j "$(nproc)" --timeout 600 -L sanitize)
}

case "${1:-}" in
run)
    build
    exec "$BUILD_DIR/Vellodrin/bin/vellodrin"
    ;;
test)
    build
    sanitized_tests
    cd "$BUILD_DIR"
    exec ctest --output-on-failure -j "$(nproc)" --timeout 600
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
