// A small PNG writer for screenshots (8-bit RGB, deflate "stored" blocks, so no compressor is
// needed) and a reader for exactly that form, so tests can check the pixels they saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace drive {

struct tagRgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows top-down, 3 bytes a pixel, no padding

  // Pixel as 0xRRGGBB; the caller keeps x and y inside the image.
  std::uint32_t Pixel(int x, int y) const;
};

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
std::uint32_t Adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler = 1);

// Empty when the image is empty or its pixel buffer does not match its size.
std::vector<std::uint8_t> EncodePng(const tagRgbImage& image);

// Reads a PNG of the form EncodePng writes (8-bit RGB, no interlace, stored blocks, any row
// filter of type 0). False, with `image` untouched, for anything else or any damage: sizes,
// chunk CRCs and the Adler checksum are all checked.
bool DecodeStoredPng(const std::uint8_t* data, std::size_t size, tagRgbImage& image);

}  // namespace drive
