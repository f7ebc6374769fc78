#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs window tests on a Wayland compositor of their own: a headless weston, in a
# runtime folder of its own. Usage: run-on-wayland.sh WINDOW_TESTS GTEST_FILTER
# Exits 77 (skipped) where weston or Qt's Wayland platform is missing.
set -eu
tests=$1
filter=$2
command -v weston >/dev/null 2>&1 || { echo "weston is missing"; exit 77; }
[ -n "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland*' 2>/dev/null | head -n 1)" ] ||
    { echo "Qt's Wayland platform (qt6-wayland) is missing"; exit 77; }
runtime=$(mktemp -d)
trap 'kill "$compositor" 2>/dev/null || true; rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=parquo-test \
    --width=1280 --height=1024 --idle-time=0 >"$runtime/weston.log" 2>&1 &
compositor=$!
tries=0
while [ ! -S "$runtime/parquo-test" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { cat "$runtime/weston.log"; echo "weston did not start"; exit 1; }
    sleep 0.1
done
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=parquo-test QT_QPA_PLATFORM=wayland \
    PARQUO_WINDOW_TESTS_ON_WAYLAND=1 ASAN_OPTIONS=detect_leaks=0 \
    "$tests" --gtest_filter="$filter"
