# Sourced by the end-to-end scripts: reading pixels of a screenshot, and the colours of
# Button_XP's rounded face as the control computes them.

# bm_pixel IMAGE X Y: "R,G,B" of the pixel at (X, Y) of the image.
bm_pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage \
    -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}

bm_clamp() { local v=$1; [ "$v" -lt 0 ] && v=0; [ "$v" -gt 255 ] && v=255; echo "$v"; }

# bm_shift_colour R,G,B AMOUNT: ShiftColor, red and green by the amount, blue by
# blue * amount / 192 (bash divides toward zero, as the control does).
bm_shift_colour() {
  local r g b a="$2"
  IFS=, read -r r g b <<<"$1"
  echo "$(bm_clamp $((r + a))),$(bm_clamp $((g + a))),$(bm_clamp $((b + b * a / 192)))"
}

# The twelve pixels that a rounded control's window shape cuts off a W x H surface, one "X Y"
# a line.
bm_cut_corners() {
  local w=$1 h=$2
  printf '%s\n' "0 0" "1 0" "0 1" "$((w - 2)) 0" "$((w - 1)) 0" "$((w - 1)) 1" \
       "0 $((h - 1))" "1 $((h - 1))" "0 $((h - 2))" \
       "$((w - 2)) $((h - 1))" "$((w - 1)) $((h - 1))" "$((w - 1)) $((h - 2))"
}

# The default ring colours at pixel (1, 12) of a rounded control: the focus ring's, the hover
# ring's.
BM_FOCUS_RING="140,170,230"
BM_HOVER_RING="225,153,71"
