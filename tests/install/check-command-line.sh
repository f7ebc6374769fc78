#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# --help and --version answer on the terminal and exit 0 with no display at all;
# an unknown argument starts the game as usual (here it finds no display and fails).
# Usage: check-command-line.sh PROGRAM VERSION
set -u
program=$1
version=$2
failures=0
fail() {
    echo "check-command-line: $*" >&2
    failures=$((failures + 1))
}
run() { env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=xcb "$program" "$@" 2>&1; }

for option in --help -h; do
    out=$(run "$option") || fail "$option exits with $?"
    echo "$out" | grep -q '^Usage: parquo \[--help | --version\]' || fail "$option prints: $out"
done
for option in --version -v; do
    out=$(run "$option") || fail "$option exits with $?"
    [ "$out" = "parquo $version" ] || fail "$option prints: $out"
done
if run --no-such-option >/dev/null; then fail "without a display the game started"; fi

[ "$failures" -eq 0 ] || exit 1
echo "check-command-line: --help and --version answer without a display"
