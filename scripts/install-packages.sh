#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages named in the given lists (one a line, # comments) that are
# missing, with sudo unless run as root. Usage: install-packages.sh [LIST...]; without a
# list, packages.txt: what building and playing need.
set -eu
cd "$(dirname "$0")/.."

if [ "$#" -eq 0 ]; then set -- packages.txt; fi
missing=""
for package in $(cat "$@" | grep -v '^#'); do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "Installing:$missing"
    $sudo apt-get update -q
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
fi
