/*
 * Shapes a window from a picture, sizing it first when asked.
 */
#include "mahjong/shared/win/key_region.h"

bool ApplyKeyColourRegion(HWND window, const CSkinImage& picture, COLORREF key, int sx, int sy, int cx, int cy,
                          bool resize) {
  if (window == nullptr || picture.IsNull() || cx <= 0 || cy <= 0) return false;
  HRGN region = picture.CreateRegion(key, sx, sy, cx, cy);
  if (region == nullptr) return false;
  if (resize) SetWindowPos(window, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The system owns the region from here on.
  if (SetWindowRgn(window, region, TRUE) == 0) {
    // Only a successful SetWindowRgn takes ownership, so after a failure the region must be
    // deleted here.
    DeleteObject(region);
    return false;
  }
  return true;
}
