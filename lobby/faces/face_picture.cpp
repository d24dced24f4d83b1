/*
 * Makes the 100 x 100 face from a picture of up to 8192 pixels a side and writes it in two file
 * forms, a 24-bit bitmap and a PNG. StretchFacePicture averages the block of source pixels that
 * FaceSpan assigns to each output pixel. EncodeFacePng stretches first and so takes the source
 * picture, while BuildFaceBitmap wants one already stretched. A picture that cannot be used gives
 * false or an empty vector.
 */
#include "lobby/faces/face_picture.h"

#include <cstring>

// From 250 to 100, index 1 gives 250 / 100 = 2 and 500 / 100 = 5, so pixels 2 to 4. From 50 to
// 100, index 2 gives 1 and 1, widened to 1 and 2. For an index below outSide the span is never
// empty, which the division in StretchFacePicture relies on.
void FaceSpan(int index, int inSide, int outSide, int& first, int& last) {
  const long long in = inSide;
  first = int(index * in / outSide);
  last = int((index + 1) * in / outSide);
  if (last <= first) last = first + 1;
  if (last > inSide) last = inSide;
}

bool StretchFacePicture(const tagFacePicture& source, tagFacePicture& face) {
  if (source.width <= 0 || source.height <= 0 || source.width > kFaceSourceMaxSide ||
      source.height > kFaceSourceMaxSide)
    return false;
  // The loops below index rgb by width and height alone, so its size must match them.
  if (source.rgb.size() != std::size_t(source.width) * std::size_t(source.height) * 3) return false;
  tagFacePicture out;
  out.width = kFaceSide;
  out.height = kFaceSide;
  out.rgb.assign(std::size_t(kFaceSide) * kFaceSide * 3, 0);
  for (int oy = 0; oy < kFaceSide; ++oy) {
    int y0, y1;
    FaceSpan(oy, source.height, kFaceSide, y0, y1);
    for (int ox = 0; ox < kFaceSide; ++ox) {
      int x0, x1;
      FaceSpan(ox, source.width, kFaceSide, x0, x1);
      unsigned long long sum[3] = {0, 0, 0};
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = source.rgb.data() + (std::size_t(y) * source.width + x0) * 3;
        for (int x = x0; x < x1; ++x, row += 3)
          for (int c = 0; c < 3; ++c) sum[c] += row[c];
      }
      const unsigned long long count = (unsigned long long)(y1 - y0) * (x1 - x0);
      std::uint8_t* pixel = out.rgb.data() + (std::size_t(oy) * kFaceSide + ox) * 3;
      // Rounded to the nearest value.
      for (int c = 0; c < 3; ++c) pixel[c] = std::uint8_t((sum[c] + count / 2) / count);
    }
  }
  face = std::move(out);
  return true;
}

namespace {

void PutWord(std::uint8_t* at, std::uint16_t value) {
  at[0] = std::uint8_t(value);
  at[1] = std::uint8_t(value >> 8);
}

void PutDword(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> BuildFaceBitmap(const tagFacePicture& face) {
  if (face.width != kFaceSide || face.height != kFaceSide || face.rgb.size() != std::size_t(kFaceSide) * kFaceSide * 3)
    return {};
  std::vector<std::uint8_t> file(kFaceBitmapSize, 0);
  std::uint8_t* p = file.data();
  p[0] = 'B';
  p[1] = 'M';
  PutDword(p + 2, std::uint32_t(kFaceBitmapSize));
  PutDword(p + 10, 54);
  PutDword(p + 14, 40);
  PutDword(p + 18, kFaceSide);
  PutDword(p + 22, kFaceSide);
  PutWord(p + 26, 1);
  PutWord(p + 28, 24);
  // Compression 0 and the rest of the info head stay zero.
  for (int y = 0; y < kFaceSide; ++y) {
    // File row 0 is picture row 99. 300 bytes a row is a multiple of 4, so the rows need no
    // padding.
    const std::uint8_t* src = face.rgb.data() + std::size_t(kFaceSide - 1 - y) * kFaceSide * 3;
    std::uint8_t* dst = p + 54 + std::size_t(y) * kFaceSide * 3;
    for (int x = 0; x < kFaceSide; ++x) {
      dst[x * 3 + 0] = src[x * 3 + 2];
      dst[x * 3 + 1] = src[x * 3 + 1];
      dst[x * 3 + 2] = src[x * 3 + 0];
    }
  }
  return file;
}

std::vector<std::uint8_t> EncodeFacePng(const tagFacePicture& source) {
  tagFacePicture face;
  if (!StretchFacePicture(source, face)) return {};
  return drive::EncodePng(face);
}
