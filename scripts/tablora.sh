#!/usr/bin/env bash
# Installs what Tablora needs (Debian packages), builds it, and starts it or runs every test.
#   scripts/tablora.sh start   install, build, start Tablora
#   scripts/tablora.sh test    install, build, check format and lint, run every test; then again in a
#                              build with sanitizers
# Both can be run again without harm.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TABLORA_BUILD_DIR:-$here/build}

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev libqt6opengl6-dev
  unixodbc unixodbc-dev tdsodbc freetds-bin odbc-mariadb
  mariadb-server mariadb-client
  libchm-dev fp-utils fonts-liberation
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  cron locales
)
# Only the test command needs these: the format check and clang-tidy.
test_packages=(clang-format clang-tidy)

# install_packages PACKAGE...: those not yet installed.
install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# build_tablora FOLDER CMAKE-OPTIONS...
build_tablora() {
  local folder=$1
  shift
  cmake -S "$here" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$folder" -j "$(nproc)"
}

run_tests() {
  (cd "$1" && ctest --output-on-failure -j "$(nproc)" --timeout 600)
}

case "${1:-}" in
  start)
    install_packages "${packages[@]}"
    build_tablora "$build" -DTABLORA_BUILD_TESTS=OFF
    exec "$build/bin/tablora"
    ;;
  test)
    install_packages "${packages[@]}" "${test_packages[@]}"
    build_tablora "$build" -DTABLORA_BUILD_TESTS=ON -DTABLORA_WERROR=ON
    cmake --build "$build" --target format-check
    "$here/scripts/lint.sh" "$build"
    run_tests "$build"
    # The same tests again under AddressSanitizer and UndefinedBehaviorSanitizer, in a folder of their
    # own. Without -Werror: GCC warns wrongly about array bounds in Qt's headers in such a build.
    build_tablora "${TABLORA_SANITIZE_BUILD_DIR:-$build-sanitize}" -DTABLORA_BUILD_TESTS=ON -DTABLORA_SANITIZE=ON
    run_tests "${TABLORA_SANITIZE_BUILD_DIR:-$build-sanitize}"
    ;;
  *)
    echo "usage: $0 start|test" >&2
    exit 2
    ;;
esac
