#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that are missing (from packages.txt) and builds
# Parquo into the given folder. Usage: setup.sh BUILD_DIR [cmake options...]
set -eu
cd "$(dirname "$0")/.."

./scripts/install-packages.sh
build_dir="$1"
shift
cmake -S . -B "$build_dir" -G Ninja "$@"
cmake --build "$build_dir" --parallel
