#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up, builds and starts the game. It builds in build/: a new build/ is configured
# for playing (a release build without tests or benchmarks); one you configured
# yourself keeps its generator and options.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh build -DCMAKE_BUILD_TYPE=Release -DPARQUO_TESTS=OFF -DPARQUO_BENCH=OFF
exec ./build/parquo "$@"
