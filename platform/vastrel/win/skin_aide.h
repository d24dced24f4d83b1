// Border pictures ("encircle" images): a picture of a whole frame whose inside is the key
// colour. The border widths are where the key colour starts, counted along the middle row and
// column; drawing keeps the corners and stretches the edges to any rectangle.
#pragma once

#include <windows.h>

#include "platform/vastrel/win/skin_image.h"

struct tagEncircleInfo {
  int nTBorder;
  int nBBorder;
  int nLBorder;
  int nRBorder;
};

struct tagEncircleImage {
  CSkinImage ImageFrame;
};

class CSkinAide {
 public:
  // The border widths of a frame picture; false (all zero) when its middle is not the key
  // colour, so it has no inside.
  static bool GetEncircleInfo(const CSkinImage& image, tagEncircleInfo& info, COLORREF key = kSkinKeyColour);
  // Draws the frame around `rect`: corners in their own size, edges stretched, the inside left
  // as it is. False when the picture is empty or the rectangle smaller than the borders.
  static bool DrawEncircleFrame(HDC dc, const RECT& rect, const tagEncircleImage& image, const tagEncircleInfo& info);
  // The inside of `rect` once the borders are taken off.
  static RECT InsideOf(const RECT& rect, const tagEncircleInfo& info);
  // Draws a picture made of a left cap, a stretched middle and a right cap (`cap` pixels each)
  // over (x, y, cx, cy); the part (sx, 0, scx, height) of the picture is used.
  static bool DrawThreePart(HDC dc, const CSkinImage& image, int sx, int scx, int cap, int x, int y, int cx, int cy);
};
