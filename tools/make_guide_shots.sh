#!/usr/bin/env bash
# Makes the pictures of the user guide again (docs/help/img/*.png): builds the program,
# starts a virtual X display with Xvfb and lets guide_shots open every window the main
# menu offers, photographing each. Run it after a window changes; commit the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target guide_shots make_shop
# A small generated shop, so that the lists show rows.
shop=$(mktemp -d)
trap 'rm -rf "$shop"' EXIT
build/bin/make_shop --years 1 --scale 0.005 --seed 3 --out "$shop/shop" >"$shop/make_shop.log"
workdate=$(sed -n 's/.*last working date \([0-9-]*\).*/\1/p' "$shop/make_shop.log")
out=docs/help/img
mkdir -p "$out"
rm -f "$out"/*.png
xvfb-run -a -s "-screen 0 1600x1000x24" env LC_ALL=C.UTF-8 build/bin/guide_shots "$out" "$shop/shop" "$workdate"
# The list of pictures (menu, item, caption, file) is for whoever updates docs/help/index.html.
mv "$out/shots.txt" build/guide_shots.txt
# Pictures are shipped with the guide: only those it shows are kept, and kept small.
for f in "$out"/*.png; do
  grep -q "img/$(basename "$f")\"" docs/help/index.html || rm -f "$f"
done
if command -v optipng >/dev/null; then optipng -quiet -o1 "$out"/*.png; fi
echo "pictures in $out: $(ls "$out"/*.png | wc -l)"
