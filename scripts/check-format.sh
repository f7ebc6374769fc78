#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks that every C++ file in the repository follows .clang-format; names the
# files that do not. `scripts/check-format.sh --fix` formats them in place.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-packages.sh packages-test.txt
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
