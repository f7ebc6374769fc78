#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages named in the given lists (one a line, # comments) that are
# missing, with sudo unless run as root. Usage: install-packages.sh [LIST...]; without a
# list, packages.txt: what building and playing need.
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh

if [ "$#" -eq 0 ]; then set -- packages.txt; fi
install_missing "$@"
