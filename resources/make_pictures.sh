#!/usr/bin/env bash
# Remakes our own pictures with ImageMagick: image1.gif (frmMain's Image1, 265 x 184, a pitch
# seen from above) and brindlemark.ico (the program's icon, 16 to 48 px). The results are
# committed; run this only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

stripes=()
for x in 0 53 106 159 212; do stripes+=(-draw "rectangle $x,0 $((x + 26)),183"); done
convert -size 265x184 xc:'#2f8f3a' -fill '#38a045' "${stripes[@]}" \
  -stroke white -strokewidth 2 -fill none \
  -draw "rectangle 8,8 256,175" -draw "line 132,8 132,175" -draw "circle 132,91 132,119" \
  -draw "rectangle 8,50 44,133" -draw "rectangle 220,50 256,133" \
  -draw "rectangle 8,72 20,111" -draw "rectangle 244,72 256,111" \
  -stroke none -fill white -draw "circle 132,91 135,91" \
  -fill white -stroke '#202020' -strokewidth 1 -draw "circle 176,120 184,120" \
  -fill '#202020' -stroke none -draw "circle 176,120 179,120" \
  +antialias +dither -colors 16 image1.gif

# The icon: a ball on a green square, at the sizes Windows asks for.
convert -size 48x48 xc:none -fill '#2f8f3a' -draw "roundrectangle 1,1 46,46 8,8" \
  -fill white -stroke '#202020' -strokewidth 2 -draw "circle 24,24 24,8" \
  -fill '#202020' -stroke none -draw "polygon 24,17 31,22 28,30 20,30 17,22" \
  -define icon:auto-resize=48,32,16 brindlemark.ico
