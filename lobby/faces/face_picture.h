// The own face as it is uploaded: the chosen picture stretched over the 100 x 100 face, kept as
// a 24-bit bitmap and encoded as PNG. It is made from the picture itself, never read back from
// the screen, so a window over the dialog cannot end up in the upload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/drive/png_image.h"

inline constexpr int kFaceSide = 100;
// The face's bitmap file: 14-byte file head, 40-byte info head, 100 rows of 300 bytes.
inline constexpr std::size_t kFaceBitmapSize = 54 + kFaceSide * kFaceSide * 3;
// Pictures larger than this on a side are refused before any pixel is touched.
inline constexpr int kFaceSourceMaxSide = 8192;

using tagFacePicture = drive::tagRgbImage;

// Source columns (or rows) [first, last) that make up output pixel `index` of `outSide` when a
// side of `inSide` pixels is stretched: every source pixel belongs to exactly one output pixel
// when shrinking, and the nearest one is taken when growing.
void FaceSpan(int index, int inSide, int outSide, int& first, int& last);

// The whole picture stretched to 100 x 100, each output pixel the mean of its source pixels.
// False, with `face` untouched, for an empty, oversized or damaged picture.
bool StretchFacePicture(const tagFacePicture& source, tagFacePicture& face);

// The 30054-byte bitmap of a 100 x 100 face: rows bottom-up, blue, green, red. Empty for any
// other size.
std::vector<std::uint8_t> BuildFaceBitmap(const tagFacePicture& face);

// "MyFace.png": the stretched picture as PNG. Empty when the picture cannot be used.
std::vector<std::uint8_t> EncodeFacePng(const tagFacePicture& source);
