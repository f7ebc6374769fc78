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
# shellcheck disable=SC2086
"$lupdate" -silent -no-obsolete -locations none -I . $sources -ts translations/parquo_de.ts translations/parquo_fr.ts
# English needs only the plural forms ("1 move", "5 moves").
# shellcheck disable=SC2086
"$lupdate" -silent -no-obsolete -locations none -I . -pluralonly $sources -ts translations/parquo_en.ts

# The menu entry and the metainfo: their texts in po/parquo.pot, merged into each
# language's po/LANGUAGE.po; msgfmt builds the translated files from these.
for tool in xgettext msgcat msgmerge; do
    command -v "$tool" >/dev/null || { echo "update-translations: $tool is missing (Debian: gettext)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xgettext --omit-header --no-location -L Desktop -k -kName -kGenericName -kComment -kKeywords \
    -o "$work/desktop.pot" desktop/io.github.parquo.Parquo.desktop.in
xgettext --omit-header --no-location --its=/usr/share/gettext/its/metainfo.its \
    -o "$work/metainfo.pot" desktop/io.github.parquo.Parquo.metainfo.xml.in
{
    echo "# SPDX-License-Identifier: GPL-2.0-or-later"
    echo "# The texts of the menu entry and the metainfo, made by scripts/update-translations.sh."
    msgcat --no-location "$work/desktop.pot" "$work/metainfo.pot"
} >po/parquo.pot
for language in $(grep -v '^#' po/LINGUAS); do
    if [ -f "po/$language.po" ]; then
        msgmerge --quiet --update --no-fuzzy-matching --backup=none --no-location \
            "po/$language.po" po/parquo.pot
    else
        msginit --no-translator --locale="$language" -i po/parquo.pot -o "po/$language.po"
    fi
done
