#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks that every C++ file in the repository follows .clang-format; names the
# files that do not. `scripts/check-format.sh --fix` formats them in place. It
# installs nothing: without clang-format it says so and fails.
set -eu
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format is missing; install it (Debian: apt install clang-format)" >&2
    exit 2
fi
files=$(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    # shellcheck disable=SC2086
    exec clang-format -i $files
fi
# shellcheck disable=SC2086
if ! clang-format --dry-run -Werror $files; then
    echo "Some files are not formatted; run scripts/check-format.sh --fix" >&2
    exit 1
fi
