/*
 * Measures and draws frames whose picture has a key-coloured inside, and draws bars with fixed
 * ends. GetEncircleInfo finds the four border widths once from the picture; DrawEncircleFrame and
 * InsideOf then use them for a rectangle of another size. No state is kept between calls, so the
 * caller holds the widths and must pass those that belong to the picture.
 */
#include "platform/vastrel/win/skin_aide.h"

// Starts at the centre pixel and walks outwards in four directions while the key colour lasts.
// Just the middle row and column are looked at. On failure info is all zero.
bool CSkinAide::GetEncircleInfo(const CSkinImage& image, tagEncircleInfo& info, COLORREF key) {
  info = tagEncircleInfo{0, 0, 0, 0};
  const int w = image.GetWidth(), h = image.GetHeight();
  if (image.IsNull() || w < 3 || h < 3) return false;
  const int mx = w / 2, my = h / 2;
  if (image.GetPixel(mx, my) != key) return false;
  int top = my, bottom = my, left = mx, right = mx;
  while (top > 0 && image.GetPixel(mx, top - 1) == key) --top;
  while (bottom < h - 1 && image.GetPixel(mx, bottom + 1) == key) ++bottom;
  while (left > 0 && image.GetPixel(left - 1, my) == key) --left;
  while (right < w - 1 && image.GetPixel(right + 1, my) == key) ++right;
  info.nTBorder = top;
  // With a height of 20 and the last key row at 16, the bottom border is 20 - 1 - 16 = 3.
  info.nBBorder = h - 1 - bottom;
  info.nLBorder = left;
  info.nRBorder = w - 1 - right;
  return true;
}

// A rectangle smaller than its borders gives an empty inside, not a reversed one.
RECT CSkinAide::InsideOf(const RECT& rect, const tagEncircleInfo& info) {
  RECT inside{rect.left + info.nLBorder, rect.top + info.nTBorder, rect.right - info.nRBorder,
              rect.bottom - info.nBBorder};
  if (inside.right < inside.left) inside.right = inside.left;
  if (inside.bottom < inside.top) inside.bottom = inside.top;
  return inside;
}

bool CSkinAide::DrawEncircleFrame(HDC dc, const RECT& rect, const tagEncircleImage& frame, const tagEncircleInfo& info) {
  const CSkinImage& image = frame.ImageFrame;
  if (image.IsNull() || dc == nullptr) return false;
  const int w = image.GetWidth(), h = image.GetHeight();
  const int T = info.nTBorder, B = info.nBBorder, L = info.nLBorder, R = info.nRBorder;
  const int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  // Checked before any drawing, so a refused frame leaves no half-drawn corners. A width of
  // exactly L + R passes; the top and bottom edges are then skipped.
  if (T + B > h || L + R > w || cx < L + R || cy < T + B) return false;
  const int x0 = rect.left, y0 = rect.top;
  const int midW = w - L - R, midH = h - T - B;      // the picture's stretchable parts
  const int toW = cx - L - R, toH = cy - T - B;      // their size on the screen
  // Corners.
  if (T > 0 && L > 0) image.BitBlt(dc, x0, y0, L, T, 0, 0);
  if (T > 0 && R > 0) image.BitBlt(dc, x0 + cx - R, y0, R, T, w - R, 0);
  if (B > 0 && L > 0) image.BitBlt(dc, x0, y0 + cy - B, L, B, 0, h - B);
  if (B > 0 && R > 0) image.BitBlt(dc, x0 + cx - R, y0 + cy - B, R, B, w - R, h - B);
  // Edges: the top edge is drawn in three parts so a caption picture keeps its ends.
  if (midW > 0 && toW > 0) {
    if (T > 0) image.StretchBlt(dc, x0 + L, y0, toW, T, L, 0, midW, T);
    if (B > 0) image.StretchBlt(dc, x0 + L, y0 + cy - B, toW, B, L, h - B, midW, B);
  }
  if (midH > 0 && toH > 0) {
    if (L > 0) image.StretchBlt(dc, x0, y0 + T, L, toH, 0, T, L, midH);
    if (R > 0) image.StretchBlt(dc, x0 + cx - R, y0 + T, R, toH, w - R, T, R, midH);
  }
  return true;
}

// Takes the part scx wide at sx from the picture and keeps `cap` pixels at either end unstretched
// in width. With scx 20, cap 4 and cx 80, the middle 12 pixels are stretched to 72.
bool CSkinAide::DrawThreePart(HDC dc, const CSkinImage& image, int sx, int scx, int cap, int x, int y, int cx, int cy) {
  if (image.IsNull() || dc == nullptr || scx <= 0 || cx <= 0 || cy <= 0) return false;
  const int h = image.GetHeight();
  // When the two ends would leave no middle in the source or the target, the whole part is
  // stretched instead.
  if (cap * 2 >= scx || cap * 2 >= cx) return image.StretchBlt(dc, x, y, cx, cy, sx, 0, scx, h);
  image.StretchBlt(dc, x, y, cap, cy, sx, 0, cap, h);
  image.StretchBlt(dc, x + cap, y, cx - 2 * cap, cy, sx + cap, 0, scx - 2 * cap, h);
  image.StretchBlt(dc, x + cx - cap, y, cap, cy, sx + scx - cap, 0, cap, h);
  return true;
}
