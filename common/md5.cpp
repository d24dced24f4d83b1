/*
 * Computes MD5 digests and their lower-case hex text. Update gathers input in a 64-byte buffer and
 * runs Transform on each full block; Final pads the message, appends its bit length and writes out
 * the state. Final does not restore the starting state, so Reset must come before another message.
 */
#include "common/md5.h"

#include <cstring>

namespace {

constexpr DWORD kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// Needs n from 1 to 31, as a shift by 32 is undefined; the kShift values run from 4 to 23.
inline DWORD Rotate(DWORD x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

void CMD5::Reset() {
  state_[0] = 0x67452301;
  state_[1] = 0xefcdab89;
  state_[2] = 0x98badcfe;
  state_[3] = 0x10325476;
  bits_ = 0;
  used_ = 0;
  std::memset(buffer_, 0, sizeof(buffer_));
}

void CMD5::Transform(const BYTE block[64]) {
  DWORD m[16];
  // Words are built low byte first by shifts, so the result does not depend on the host's byte
  // order.
  for (int i = 0; i < 16; ++i)
    m[i] = DWORD(block[i * 4]) | (DWORD(block[i * 4 + 1]) << 8) | (DWORD(block[i * 4 + 2]) << 16) |
           (DWORD(block[i * 4 + 3]) << 24);
  DWORD a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; ++i) {
    DWORD f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // Each round reads the 16 words in a different order; here step 17 takes word (5 * 17 + 1) %
      // 16 = 6.
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    const DWORD next = b + Rotate(a + f + kSine[i] + m[g], kShift[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void CMD5::Update(const void* data, std::size_t size) {
  const BYTE* p = static_cast<const BYTE*>(data);
  bits_ += (unsigned long long)size * 8;
  while (size > 0) {
    // used_ is below 64 here, because a full buffer is emptied at once, so n is at least 1 and the
    // loop advances.
    std::size_t n = 64 - used_;
    if (n > size) n = size;
    std::memcpy(buffer_ + used_, p, n);
    used_ += n;
    p += n;
    size -= n;
    if (used_ == 64) {
      Transform(buffer_);
      used_ = 0;
    }
  }
}

void CMD5::Final(BYTE digest[16]) {
  // Saved before padding, because Update adds the padding to bits_ as well.
  const unsigned long long bits = bits_;
  static const BYTE kPad[64] = {0x80};
  // Pads to 56 bytes modulo 64, leaving 8 for the length. With 10 bytes used it adds 46; with 60
  // used it adds 60, running into a second block. The largest pad, at 56 used, is 64 bytes, the
  // whole of kPad.
  const std::size_t pad = used_ < 56 ? 56 - used_ : 120 - used_;
  Update(kPad, pad);
  BYTE length[8];
  for (int i = 0; i < 8; ++i) length[i] = BYTE(bits >> (8 * i));
  Update(length, 8);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) digest[i * 4 + j] = BYTE(state_[i] >> (8 * j));
}

void MD5HexText(const void* data, std::size_t size, char text[33]) {
  static const char kDigits[] = "0123456789abcdef";
  CMD5 md5;
  md5.Update(data, size);
  BYTE digest[16];
  md5.Final(digest);
  for (int i = 0; i < 16; ++i) {
    // High half first: the byte 0xA5 becomes "a5".
    text[i * 2] = kDigits[digest[i] >> 4];
    text[i * 2 + 1] = kDigits[digest[i] & 15];
  }
  text[32] = '\0';
}

void MD5HexText(const char* text, char out[33]) { MD5HexText(text, std::strlen(text), out); }
