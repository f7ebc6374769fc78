#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer (warnings
# are errors here), and runs every test in parallel, one process per core: unit
# and window tests on Qt's offscreen platform, end-to-end tests on a virtual X
# display that this script starts. Options after it go to ctest and win over
# the defaults, e.g. `./scripts/test.sh -j 1 -R Chooser`.
# The display never resets: by default it resets whenever its last client goes,
# and a program connecting during that reset is turned away.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-packages.sh packages-test.txt
./scripts/setup.sh build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARQUO_SANITIZE=ON \
    -DPARQUO_TESTS=ON -DPARQUO_WERROR=ON
exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir build-test --output-on-failure --timeout 600 -j "$(nproc)" "$@"
