#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up, builds and starts the game.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh build -DCMAKE_BUILD_TYPE=Release -DPARQUO_TESTS=OFF -DPARQUO_BENCH=OFF
exec ./build/parquo
