/*
 * Turns RGB images into PNG files and back without a compression library, by putting the pixels in
 * stored (uncompressed) deflate blocks. EncodePng puts a filter byte before each row, cuts the
 * result into blocks inside a zlib stream and wraps that in checksummed chunks. DecodeStoredPng
 * undoes the same steps and refuses any other kind of PNG, so it reads this writer's output but
 * not compressed files. Both share the chunk and checksum helpers, so a change to the format has
 * to be made on both sides.
 */
#include "tools/drive/png_image.h"

#include <array>
#include <cstring>

namespace drive {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The block's length field has 16 bits, so this is the most it can express.
constexpr std::size_t kMaxStored = 65535;  // bytes in one stored deflate block
// Screenshots are at most a few screens; refusing more keeps a damaged file from asking for
// gigabytes.
constexpr std::uint32_t kMaxSide = 16384;

// Entry n is the CRC remainder of the single byte n, which lets Crc32 take a byte per step instead
// of a bit. The polynomial is in its bit-reversed form, hence the right shifts. The table is built
// on the first call.
const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Reads four bytes without a check; callers make sure they are there.
std::uint32_t GetBe32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The length counts the body alone, while the CRC covers type and body but not the length. That is
// why start is taken after the length is written.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& body) {
  PutBe32(out, static_cast<std::uint32_t>(body.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  PutBe32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

// Gives 0xRRGGBB. There is no range check, so x and y must lie inside the image. In a picture 10
// wide, pixel (2, 1) starts at byte (10 + 2) * 3 = 36.
std::uint32_t tagRgbImage::Pixel(int x, int y) const {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
  return (std::uint32_t{rgb[at]} << 16) | (std::uint32_t{rgb[at + 1]} << 8) | rgb[at + 2];
}

// The value is inverted on the way in and out, so the result for one piece can be passed as crc
// for the next; 0 starts a new sum.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  const auto& table = CrcTable();
  std::uint32_t c = crc ^ 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// A new sum starts from 1: the single byte 97 then gives a = 98 and b = 98, or 0x00620062. Taking
// the remainder at each step keeps both halves within 16 bits.
std::uint32_t Adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler) {
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
  for (std::size_t i = 0; i < size; ++i) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// Returns an empty vector when a side is out of range or the pixel buffer does not match width *
// height * 3.
std::vector<std::uint8_t> EncodePng(const tagRgbImage& image) {
  if (image.width <= 0 || image.height <= 0 || static_cast<std::uint32_t>(image.width) > kMaxSide ||
      static_cast<std::uint32_t>(image.height) > kMaxSide)
    return {};
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  if (image.rgb.size() != rowBytes * static_cast<std::size_t>(image.height)) return {};

  // The raw stream: each row behind its filter byte 0 (none).
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    const std::uint8_t* row = image.rgb.data() + rowBytes * static_cast<std::size_t>(y);
    raw.insert(raw.end(), row, row + rowBytes);
  }

  std::vector<std::uint8_t> z = {0x78, 0x01};  // deflate, 32K window, no dictionary
  // Raw data of 70000 bytes becomes blocks of 65535 and 4465; only the second is marked last.
  for (std::size_t at = 0;;) {
    const std::size_t n = raw.size() - at < kMaxStored ? raw.size() - at : kMaxStored;
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    // The length is followed by its complement, both low byte first: 4465 is 0x1171, stored as 71
    // 11 8E EE.
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    if (last) break;
  }
  // The checksum is taken over the raw rows, not the blocks, and unlike the block lengths it is
  // big-endian.
  PutBe32(z, Adler32(raw.data(), raw.size()));

  std::vector<std::uint8_t> out(kSignature, kSignature + 8);
  std::vector<std::uint8_t> header;
  PutBe32(header, static_cast<std::uint32_t>(image.width));
  PutBe32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter set 0, no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", z);
  PutChunk(out, "IEND", {});
  return out;
}

// The caller's image is replaced only after every check has passed; on false it is unchanged.
bool DecodeStoredPng(const std::uint8_t* data, std::size_t size, tagRgbImage& image) {
  if (data == nullptr || size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  std::size_t at = 8;
  std::uint32_t width = 0, height = 0;
  bool haveHeader = false, ended = false;
  std::vector<std::uint8_t> z;
  while (!ended) {
    // Length, type and CRC take 12 bytes even with an empty body. Comparing against what is left,
    // rather than adding to at, cannot overflow on a huge length.
    if (size - at < 12) return false;
    const std::uint32_t length = GetBe32(data + at);
    if (length > size - at - 12) return false;
    const std::uint8_t* type = data + at + 4;
    const std::uint8_t* body = data + at + 8;
    if (GetBe32(body + length) != Crc32(type, length + 4)) return false;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (haveHeader || length != 13) return false;
      width = GetBe32(body);
      height = GetBe32(body + 4);
      const std::uint8_t form[5] = {8, 2, 0, 0, 0};
      if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || std::memcmp(body + 8, form, 5) != 0)
        return false;
      haveHeader = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!haveHeader) return false;
      // The zlib stream may be split over several IDAT chunks, so it is joined before being read.
      z.insert(z.end(), body, body + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    } else if ((type[0] & 0x20) == 0) {
      return false;  // a critical chunk we do not know
    }
    at += 12 + length;
  }
  // Two header bytes and four of checksum are the least a zlib stream can have.
  if (!haveHeader || z.size() < 6) return false;
  // The method must be deflate, the two bytes a multiple of 31 (0x7801 is 31 * 991), and no preset
  // dictionary may be asked for.
  if ((z[0] & 0x0F) != 8 || ((z[0] << 8) | z[1]) % 31 != 0 || (z[1] & 0x20) != 0) return false;

  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  // With both sides capped at kMaxSide this is at most 805322752, which fits a 32-bit size_t.
  const std::size_t rawSize = (rowBytes + 1) * height;
  std::vector<std::uint8_t> raw;  // grows with the data present, not with what the header claims
  std::size_t p = 2;
  for (bool last = false; !last;) {
    if (z.size() - p < 5) return false;
    const std::uint8_t head = z[p];
    if ((head & 0x06) != 0) return false;  // only stored blocks
    last = (head & 1) != 0;
    const std::size_t n = z[p + 1] | (z[p + 2] << 8);
    const std::size_t check = z[p + 3] | (z[p + 4] << 8);
    if ((n ^ 0xFFFF) != check) return false;
    p += 5;
    // Checked before copying, so raw never outgrows the size the header implies.
    if (z.size() - p < n || raw.size() + n > rawSize) return false;
    raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(p), z.begin() + static_cast<std::ptrdiff_t>(p + n));
    p += n;
  }
  // Exactly the four checksum bytes must remain after the last block.
  if (raw.size() != rawSize || z.size() - p != 4 || GetBe32(z.data() + p) != Adler32(raw.data(), raw.size()))
    return false;

  tagRgbImage out;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgb.reserve(rowBytes * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = raw.data() + (rowBytes + 1) * y;
    if (row[0] != 0) return false;  // the writer uses no row filter
    out.rgb.insert(out.rgb.end(), row + 1, row + 1 + rowBytes);
  }
  image = std::move(out);
  return true;
}

}  // namespace drive
