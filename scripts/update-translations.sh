#!/usr/bin/env bash
# Refreshes the catalogues of translations/ from the texts of qml/ and src/:
# new texts are added as unfinished, vanished ones removed, translations kept.
# Then translate what is new; the test TranslationsCatalogueTest names every
# text of an offered language that has no finished translation.
#   bash scripts/update-translations.sh            update translations/*.ts
#   bash scripts/update-translations.sh <folder>   write updated copies there
set -eu
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$root/translations}
lupdate=$(command -v lupdate-qt5 || command -v lupdate || echo /usr/lib/qt5/bin/lupdate)
mkdir -p "$out"
targets=()
for ts in "$root"/translations/application_*.ts; do
  # English is the language of the texts: its catalogue stays empty.
  [ "$(basename "$ts")" = application_en.ts ] && continue
  target=$out/$(basename "$ts")
  [ "$target" -ef "$ts" ] || cp "$ts" "$target"
  targets+=("$target")
done
cd "$root"
# The tray's texts go through a helper of its own class (trayText).
"$lupdate" -silent -locations none -no-obsolete -tr-function-alias tr+=trayText \
  -extensions cpp,h,qml,js qml src -ts "${targets[@]}"
