#!/bin/sh
# Draws the two built-in loading-screen pictures (run once by hand; the PNG files are kept in
# the repository and the build only embeds them). Needs ImageMagick 6.
set -e
cd "$(dirname "$0")"
convert -size 1024x1024 radial-gradient:'#2a3550'-'#07090e' \
  -fill none -stroke '#8fb4ff' -strokewidth 18 -draw "circle 512,512 512,352" \
  -stroke '#5a7fd0' -strokewidth 10 -draw "circle 512,512 512,412" \
  -fill '#8fb4ff' -stroke none -draw "circle 512,512 512,488" \
  -strip -depth 8 -define png:compression-level=9 -define png:color-type=6 PNG32:LoaderImage.png
convert -size 1024x1024 radial-gradient:'#3a2a50'-'#0a070e' \
  -fill none -stroke '#d0a0ff' -strokewidth 18 -draw "arc 352,352 672,672 200,340" \
  -stroke '#9a70d0' -strokewidth 10 -draw "circle 512,512 512,412" \
  -fill '#d0a0ff' -stroke none -draw "circle 512,512 512,488" \
  -strip -depth 8 -define png:compression-level=9 -define png:color-type=6 PNG32:LoaderImage2.png
