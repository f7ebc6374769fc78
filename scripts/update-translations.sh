#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Gathers every text of the program into the translation sources, translations/*.ts:
# new texts come in unfinished, texts that are gone are dropped. Translate the
# new ones (Qt Linguist, or any editor) and build: the .qm files are made from these.
# Usage: update-translations.sh
set -eu
cd "$(dirname "$0")/.."
lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || lupdate=$(command -v lupdate || true)
[ -n "$lupdate" ] || { echo "update-translations: lupdate is missing (Debian: qt6-l10n-tools)" >&2; exit 1; }
sources="board platform windows"
"$lupdate" -silent -no-obsolete -locations none -I . $sources -ts translations/parquo_de.ts translations/parquo_fr.ts
# English needs only the plural forms ("1 move", "5 moves").
"$lupdate" -silent -no-obsolete -locations none -I . -pluralonly $sources -ts translations/parquo_en.ts
