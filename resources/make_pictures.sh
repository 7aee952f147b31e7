#!/usr/bin/env bash
# Remakes our own pictures with ImageMagick: image1.gif (frmMain's Image1, 265 x 184, a pitch
# seen from above) and brindlemark.ico (the program's icon, 16 to 48 px). The results are
# committed; run this only to change them.
#
# ImageMagick writes the icon's sizes as bitmaps (brindlemark-bitmaps.ico, 15 KB); pack_icon.py
# stores the same pixels as PNG images (2.5 KB), which Windows since Vista reads, and the editor
# carries that one. tests/main_window/app_icon_test.cpp checks that the system reads the same
# pixels from both.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

# Image1's box is 185 x 183 pixels at 96 dpi (2775 x 2745 twips) and stretches the 265 x 184
# picture into it. So the pitch is drawn for the box: at four times the box's size, in the box's
# proportions (a 105 x 68 pitch, 169 x 109 pixels on screen, with a round centre circle), then
# squeezed into 265 x 184; shown in the box, it comes back to its shape.
k=4
px() { awk -v v="$1" -v k="$k" 'BEGIN { printf "%d", v * k + 0.5 }'; }
stripes=()
for i in 0 2 4 6 8; do
  stripes+=(-draw "rectangle $(px "$(awk -v i="$i" 'BEGIN{print i*18.5}')"),0 $(px "$(awk -v i="$i" 'BEGIN{print (i+1)*18.5}')"),$(px 183)")
done
# The pitch from (8, 37) to (177, 146); centre (92.5, 91.5); 1.61 pixels a metre.
convert -size "$(px 185)x$(px 183)" xc:'#2f8f3a' -fill '#38a045' "${stripes[@]}" \
  -stroke white -strokewidth $((2 * k)) -fill none \
  -draw "rectangle $(px 8),$(px 37) $(px 177),$(px 146)" \
  -draw "line $(px 92.5),$(px 37) $(px 92.5),$(px 146)" \
  -draw "circle $(px 92.5),$(px 91.5) $(px 107.2),$(px 91.5)" \
  -draw "rectangle $(px 8),$(px 59) $(px 34.6),$(px 124)" \
  -draw "rectangle $(px 150.4),$(px 59) $(px 177),$(px 124)" \
  -draw "rectangle $(px 8),$(px 76.8) $(px 16.9),$(px 106.2)" \
  -draw "rectangle $(px 168.1),$(px 76.8) $(px 177),$(px 106.2)" \
  -draw "rectangle $(px 3),$(px 85.6) $(px 8),$(px 97.4)" \
  -draw "rectangle $(px 177),$(px 85.6) $(px 182),$(px 97.4)" \
  -stroke none -fill white \
  -draw "circle $(px 92.5),$(px 91.5) $(px 94.5),$(px 91.5)" \
  -draw "circle $(px 25.7),$(px 91.5) $(px 27.2),$(px 91.5)" \
  -draw "circle $(px 159.3),$(px 91.5) $(px 160.8),$(px 91.5)" \
  -fill white -stroke '#202020' -strokewidth $k \
  -draw "circle $(px 118),$(px 112) $(px 123),$(px 112)" \
  -fill '#202020' -stroke none -draw "circle $(px 118),$(px 112) $(px 120),$(px 112)" \
  -filter Box -resize '265x184!' +dither -colors 16 image1.gif

# The icon: a ball on a green square, at the sizes Windows asks for.
convert -size 48x48 xc:none -fill '#2f8f3a' -draw "roundrectangle 1,1 46,46 8,8" \
  -fill white -stroke '#202020' -strokewidth 2 -draw "circle 24,24 24,8" \
  -fill '#202020' -stroke none -draw "polygon 24,17 31,22 28,30 20,30 17,22" \
  -define icon:auto-resize=48,32,16 brindlemark-bitmaps.ico
python3 pack_icon.py brindlemark-bitmaps.ico brindlemark.ico
