// The screenshot reader takes files from disk: any bytes must give false or a consistent image.
// Random bytes almost never carry a right chunk CRC, so most inputs have theirs written in first
// (and the Adler checksum of stored blocks), and the code behind the checks is fuzzed too.
#include "tools/drive/png_image.h"

#include <cstdlib>
#include <vector>

namespace {

std::uint32_t GetBe32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void PutBe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v >> 24);
  p[1] = std::uint8_t(v >> 16);
  p[2] = std::uint8_t(v >> 8);
  p[3] = std::uint8_t(v);
}

// The last 4 bytes of a zlib stream of stored blocks: the Adler checksum of what the blocks hold.
void FixAdler(std::uint8_t* z, std::size_t size) {
  if (size < 6) return;
  std::vector<std::uint8_t> raw;
  std::size_t p = 2;
  for (bool last = false; !last;) {
    if (size - p < 5) return;
    last = (z[p] & 1) != 0;
    const std::size_t n = z[p + 1] | (z[p + 2] << 8);
    p += 5;
    if (size - p < n) return;
    raw.insert(raw.end(), z + p, z + p + n);
    p += n;
  }
  if (size - p == 4) PutBe32(z + p, drive::Adler32(raw.data(), raw.size()));
}

// Writes every chunk's CRC; with `adler`, first the checksum of the first IDAT's stored blocks.
void FixChecks(std::vector<std::uint8_t>& png, bool adler) {
  std::size_t at = 8;
  while (png.size() >= at + 12) {
    const std::uint32_t length = GetBe32(png.data() + at);
    if (length > png.size() - at - 12) return;
    std::uint8_t* type = png.data() + at + 4;
    if (adler && type[0] == 'I' && type[1] == 'D' && type[2] == 'A' && type[3] == 'T') {
      FixAdler(type + 4, length);
      adler = false;
    }
    PutBe32(type + 4 + length, drive::Crc32(type, length + 4));
    at += 12 + length;
  }
}

}  // namespace

// The first byte: bit 0 writes the CRCs, bit 1 the Adler checksum; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::vector<std::uint8_t> file(data + 1, data + size);
  if (data[0] & 1) FixChecks(file, (data[0] & 2) != 0);
  drive::tagRgbImage image;
  if (drive::DecodeStoredPng(file.data(), file.size(), image)) {
    if (image.width <= 0 || image.height <= 0) std::abort();
    if (image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
      std::abort();
    // What was read must write back to the same pixels.
    drive::tagRgbImage again;
    const std::vector<std::uint8_t> png = drive::EncodePng(image);
    if (!drive::DecodeStoredPng(png.data(), png.size(), again) || again.rgb != image.rgb) std::abort();
  }
  return 0;
}
