#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer (warnings
# are errors here), and runs every test in parallel, one process per core: unit
# and window tests on Qt's offscreen platform, end-to-end tests on a virtual X
# display that this script starts (or the display PARQUO_DISPLAY names). Options
# after it go to ctest and win over the defaults, e.g. `./scripts/test.sh -j 1 -R Chooser`.
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh

install_missing packages.txt packages-test.txt
./scripts/setup.sh build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARQUO_SANITIZE=ON \
    -DPARQUO_TESTS=ON -DPARQUO_WERROR=ON
with_display ctest --test-dir build-test --output-on-failure --timeout 600 -j "$(nproc)" "$@"
