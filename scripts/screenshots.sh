#!/usr/bin/env bash
# Takes pictures of the wizard's pages, a transfer and the scheduling dialogs on a virtual X display,
# for a person to look at.
#   scripts/screenshots.sh [FOLDER]    the pictures (PNG) go into FOLDER; default: BUILD/screenshots
# The build folder is TABLORA_BUILD_DIR (default: build/); it is configured with the screenshot
# programs and built. Needs Xvfb (Debian packages xvfb and xauth).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TABLORA_BUILD_DIR:-$here/build}
out=$(mkdir -p "${1:-$build/screenshots}" && cd "${1:-$build/screenshots}" && pwd)
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: apt-get install xvfb xauth" >&2; exit 2; }

programs=(screenshots_WizardPages screenshots_TransferWindows screenshots_ScheduleDialogs)
cmake -S "$here" -B "$build" -DTABLORA_BUILD_TESTS=ON -DTABLORA_BUILD_SCREENSHOTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${programs[@]}"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
status=0
for program in "${programs[@]}"; do
  # A screen of its own for each program; the xcb platform draws the windows as a desktop would.
  TABLORA_SCREENSHOT_DIR=$out TABLORA_HOME=$home QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s '-screen 0 1280x1024x24' "$build/bin/$program" || status=1
done
echo "pictures in $out:"
ls "$out"
exit $status
