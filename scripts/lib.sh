# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=sh
# What the scripts share: running as root (sudo unless already root), installing the
# Debian packages that are missing, configuring a build folder, and choosing the X
# display. Sourced, not run: `. scripts/lib.sh` from the repository's top folder.

# Runs a command as root: directly when root already, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The packages of the given lists (one a line, # comments) that are not installed.
missing_packages() {
    for package in $(grep -hv '^#' "$@"); do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            printf ' %s' "$package"
        fi
    done
}

# Installs the packages of the given lists that are missing.
install_missing() {
    missing=$(missing_packages "$@")
    [ -n "$missing" ] || return 0
    echo "Installing:$missing"
    as_root apt-get update -q
    # shellcheck disable=SC2086
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# Configures BUILD_DIR. A new folder gets Ninja and the options given; a folder
# configured before keeps its own generator and options (the options given are
# then only the defaults of a first configure, and are not forced on it).
configure() {
    build_dir=$1
    shift
    if [ -f "$build_dir/CMakeCache.txt" ]; then
        cmake -S . -B "$build_dir"
    else
        cmake -S . -B "$build_dir" -G Ninja "$@"
    fi
}

# Runs a command with an X display: the one PARQUO_DISPLAY names (":0", say), else a
# virtual display of its own that never resets (by default a display resets whenever
# its last client goes, and a program connecting during that reset is turned away).
with_display() {
    if [ -n "${PARQUO_DISPLAY:-}" ]; then
        DISPLAY=$PARQUO_DISPLAY "$@"
    else
        xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -noreset" "$@"
    fi
}
