#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# every test: unit and window tests on Qt's offscreen platform, end-to-end tests
# on a virtual X display that this script starts.
set -eu
cd "$(dirname "$0")/.."

# The shared test pictures: beside the checkout, or where PARQUO_TEST_PICTURES says.
pictures=${PARQUO_TEST_PICTURES:-}
for candidate in ../shared/pictures /work/shared/pictures; do
    if [ -z "$pictures" ] && [ -d "$candidate/good" ]; then pictures=$(cd "$candidate" && pwd); fi
done
if [ -z "$pictures" ]; then
    echo "warning: test pictures not found; the picture loader's tests will be skipped" >&2
    pictures=$(pwd)/../shared/pictures
fi

./scripts/setup.sh build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARQUO_SANITIZE=ON \
    -DPARQUO_TESTS=ON -DPARQUO_TEST_PICTURES="$pictures"
exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    ctest --test-dir build-test --output-on-failure --timeout 600 "$@"
