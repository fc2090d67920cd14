#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those that are missing),
# then configures and builds. Usage:
#   scripts/setup.sh run    build, then start the designer
#   scripts/setup.sh test   build, then run every test (plain and sanitized)
set -euo pipefail

cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  admesh locales libcgal-dev
  libocct-data-exchange-dev libocct-modeling-algorithms-dev libtbb-dev
  qt6-base-dev libqt6opengl6-dev libgl-dev libgl1-mesa-dri xvfb xauth fonts-liberation2
)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number tests run once more under a locale whose decimal separator is ",".
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

JOBS=$(nproc)

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

case "${1:-run}" in
  run)
    configure_and_build build
    exec build/bin/orvane "${@:2}"
    ;;
  test)
    configure_and_build build
    # Every source in the repository's own format (.clang-format).
    cmake --build build --target orvane_format_check
    # No function of the product takes more than 8 parameters (clang-tidy).
    scripts/parameter_counts.sh
    # The window and OpenGL tests need a display: a private Xvfb server with
    # Mesa's software OpenGL, for this run only.
    xvfb-run -a -s "-screen 0 1280x1024x24" \
      ctest --test-dir build --output-on-failure -j "$JOBS"
    # The engine, the writers and the designer's core (the readers, the file
    # commands, the command line and the batch run through the program itself,
    # and their fuzz test) once more under AddressSanitizer and
    # UndefinedBehaviorSanitizer, with the standard library's assertions on.
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZE=ON \
      -DORVANE_BENCH=OFF >/dev/null
    cmake --build build-asan -j "$JOBS" \
      --target orvane_tests_engine orvane_tests_export orvane_tests_app orvane
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure -j "$JOBS" -L '^(engine|export|app)$'
    ;;
  *)
    echo "usage: scripts/setup.sh [run|test]" >&2
    exit 2
    ;;
esac
