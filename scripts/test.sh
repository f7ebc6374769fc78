#!/bin/sh
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# every test: unit and window tests on Qt's offscreen platform, end-to-end tests
# on a virtual X display that this script starts.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARQUO_SANITIZE=ON -DPARQUO_TESTS=ON
exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    ctest --test-dir build-test --output-on-failure --timeout 600 "$@"
