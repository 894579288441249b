#!/usr/bin/env bash
# Draws the "Blue" skin of the message box into resources/Skinz/Blue (needs ImageMagick).
# The frame is drawn whole at the box's size (366 x 173) and cut into its pieces; the pieces that
# the box stretches are cut one pixel thick across the stretch and widened back, so they stretch cleanly.
set -euo pipefail
out=$(cd "$(dirname "$0")/../Skinz" && pwd)/Blue
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

W=366 H=173
face='#c0c0c0'      # the box's own background, RGB(192, 192, 192)
outline='#0f2f66'
border='#2d5fb4'
highlight='#8fb6ee'

# Title bar gradient and the window frame, inside the rounded outline the box is cut to.
convert -size ${W}x30 gradient:'#5d92de-#1f4c9c' "$work/title.png"
convert -size ${W}x${H} xc:"$face" \
  -fill "$border" -draw "roundrectangle 0,0 $((W - 1)),$((H - 1)) 12,12" \
  -fill "$face" -draw "roundrectangle 5,24 $((W - 6)),$((H - 6)) 7,7" \
  "$work/title.png" -geometry +0+0 -composite \
  -fill none -stroke "$highlight" -draw "line 10,1 $((W - 11)),1" \
  -stroke '#173f82' -draw "line 0,29 $((W - 1)),29" \
  -stroke '#e8e8e8' -draw "line 5,30 $((W - 6)),30" \
  -stroke '#8a8a8a' -draw "line 5,$((H - 6)) $((W - 6)),$((H - 6))" \
  -stroke "$outline" -draw "roundrectangle 0,0 $((W - 1)),$((H - 1)) 12,12" \
  "$work/frame.png"

piece() {  # name, geometry of the crop, size to widen it to (optional)
  local name=$1 crop=$2 size=${3:-}
  if [ -n "$size" ]; then
    convert "$work/frame.png" -crop "$crop" +repage -filter point -resize "$size!" +dither -colors 128 "$out/$name.gif"
  else
    convert "$work/frame.png" -crop "$crop" +repage +dither -colors 128 "$out/$name.gif"
  fi
}
piece imgTitleLeft 19x30+0+0
piece imgTitleMain 1x30+100+0 $((W - 19))x30
piece imgTitleRight 19x30+$((W - 19))+0
piece imgWindowLeft 19x1+0+80 19x$((H - 60))
piece imgWindowRight 19x1+$((W - 19))+80 19x$((H - 38))
piece imgWindowBottomLeft 19x30+0+$((H - 30))
piece imgWindowBottom 1x30+100+$((H - 30)) $((W - 38))x30
piece imgWindowBottomRight 19x30+$((W - 19))+$((H - 30))

# The 13 x 13 title-bar buttons: a light rounded face with a white glyph.
button() {  # name, face colour, ImageMagick draw primitives of the glyph
  local name=$1 colour=$2 glyph=$3
  convert -size 13x13 xc:none \
    -fill "$colour" -stroke "$outline" -draw "roundrectangle 0,0 12,12 3,3" \
    -fill none -stroke white -strokewidth 1.6 -draw "$glyph" \
    +dither -colors 64 "$out/$name.gif"
}
button imgTitleClose '#d9573f' "line 3.5,3.5 9.5,9.5 line 9.5,3.5 3.5,9.5"
button imgTitleMinimize '#3f74c9' "line 3,9.5 10,9.5"
button imgTitleMaximize '#3f74c9' "rectangle 3.5,3.5 9.5,9.5"
button imgTitleMaxRestore '#3f74c9' "rectangle 3.5,3.5 9.5,9.5"
button imgTitleRestore '#3f74c9' "polyline 5.5,5 5.5,3.5 9.5,3.5 9.5,7.5 8,7.5 rectangle 3.5,5.5 7.5,9.5"
button imgTitleHelp '#3f74c9' "path 'M 4,5 C 4,2 9,2 9,5 C 9,7 6.5,6.5 6.5,8.5' line 6.5,10 6.5,11"
