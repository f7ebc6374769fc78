#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that are missing (from packages.txt) and builds
# Parquo into the given folder. Usage: setup.sh BUILD_DIR [cmake options...]; the
# options apply when the folder is new: a folder configured before keeps its own
# generator and options.
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh

install_missing packages.txt
build_dir="$1"
shift
configure "$build_dir" "$@"
cmake --build "$build_dir" --parallel
