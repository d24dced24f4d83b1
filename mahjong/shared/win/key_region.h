// The one way a shaped window takes its shape: the pixels of its picture that are not the key
// colour. Every shaped window of the table uses it.
#pragma once

#include <windows.h>

#include "platform/vastrel/win/skin_image.h"

// Cuts `window` to the part (sx, sy, cx, cy) of `picture` whose pixels are not `key` and, with
// `resize`, sizes the window to that part (its position stays). False when the picture is empty
// or the region cannot be made; the window is then left as it was.
bool ApplyKeyColourRegion(HWND window, const CSkinImage& picture, COLORREF key, int sx, int sy, int cx, int cy,
                          bool resize);
inline bool ApplyKeyColourRegion(HWND window, const CSkinImage& picture, COLORREF key = kSkinKeyColour,
                                 bool resize = true) {
  return ApplyKeyColourRegion(window, picture, key, 0, 0, picture.GetWidth(), picture.GetHeight(), resize);
}
