/*
 * Turns a gzip file held in memory back into its contents, refusing damaged input instead of
 * returning part of it. UnpackFaceGzip walks the head, hands the body to InflateRaw, then compares
 * CRC-32 and length with the trailer. InflateRaw runs one CInflater, which reads blocks until one
 * is marked last and appends to the caller's vector. Within a block, Build makes a table from code
 * lengths, Decode reads one symbol by it, and Codes writes literals and copies. A read past the
 * input sets bad_, which stays set and ends the run.
 */
#include "lobby/faces/face_gzip.h"

#include <array>

namespace {

constexpr int kMaxBits = 15;
constexpr int kMaxLengths = 286;
constexpr int kMaxDistances = 30;

// Canonical Huffman code: the number of codes of each length and the symbols in code order.
struct tagHuffman {
  std::array<short, kMaxBits + 1> count{};
  std::array<short, 288> symbol{};
};

class CInflater {
 public:
  CInflater(const std::uint8_t* data, std::size_t size, std::size_t limit, std::vector<std::uint8_t>& out)
      : in_(data), size_(size), limit_(limit), out_(out) {}

  bool Run() {
    int last;
    do {
      last = Bits(1);
      const int type = Bits(2);
      if (bad_) return false;
      bool ok = false;
      switch (type) {
        case 0: ok = Stored(); break;
        case 1: ok = Fixed(); break;
        case 2: ok = Dynamic(); break;
        default: return false;
      }
      if (!ok || bad_) return false;
    } while (!last);
    return true;
  }
  // Bits never holds a whole unread byte, so after a successful Run pos_ is the first byte after
  // the stream.
  std::size_t Used() const { return pos_; }

 private:
  // Takes bits from the low end of each byte and keeps the rest, fewer than 8, for the next call.
  // The largest request is 13 bits, so at most 20 sit in the 32-bit value. Bits(0) reads nothing
  // and gives 0.
  int Bits(int need) {
    std::uint32_t value = bitBuffer_;
    while (bitCount_ < need) {
      if (pos_ >= size_) {
        bad_ = true;
        return 0;
      }
      value |= std::uint32_t(in_[pos_++]) << bitCount_;
      bitCount_ += 8;
    }
    bitBuffer_ = value >> need;
    bitCount_ -= need;
    return int(value & ((1u << need) - 1));
  }

  bool Put(std::uint8_t byte) {
    if (out_.size() >= limit_) return false;
    out_.push_back(byte);
    return true;
  }

  bool Stored() {
    // A stored block's length starts on a byte boundary, so the unread bits of the last byte are
    // dropped.
    bitBuffer_ = 0;
    bitCount_ = 0;
    if (size_ - pos_ < 4) return false;
    const unsigned length = in_[pos_] | (unsigned(in_[pos_ + 1]) << 8);
    const unsigned check = in_[pos_ + 2] | (unsigned(in_[pos_ + 3]) << 8);
    pos_ += 4;
    // The length is followed by its complement: 05 00 FA FF gives 5 and 0xFFFA, whose inverse in
    // 16 bits is 5 again.
    if (length != (~check & 0xFFFFu)) return false;
    // Neither subtraction can wrap: pos_ stays within size_, and each write checks limit_ first.
    if (size_ - pos_ < length || limit_ - out_.size() < length) return false;
    out_.insert(out_.end(), in_ + pos_, in_ + pos_ + length);
    pos_ += length;
    return true;
  }

  // 0 complete, > 0 incomplete, < 0 over-subscribed.
  static int Build(tagHuffman& h, const short* lengths, int n) {
    h.count.fill(0);
    for (int s = 0; s < n; ++s) h.count[lengths[s]]++;
    // No codes at all counts as complete, which lets a block of literals go without distances;
    // Decode on such a table finds nothing and gives -1.
    if (h.count[0] == n) return 0;
    // left is the number of codes still free at each length: it doubles with each added bit and
    // loses the codes used. Lengths 2, 1, 2 give 1, then 0, a complete code.
    int left = 1;
    for (int len = 1; len <= kMaxBits; ++len) {
      left <<= 1;
      left -= h.count[len];
      if (left < 0) return left;
    }
    std::array<short, kMaxBits + 1> offsets{};
    // offsets[len] is where the symbols of that length begin. For lengths 2, 1, 2 they are 0 and
    // 1, and symbol becomes 1, 0, 2: shorter codes first, equal ones by symbol number.
    for (int len = 1; len < kMaxBits; ++len) offsets[len + 1] = short(offsets[len] + h.count[len]);
    for (int s = 0; s < n; ++s)
      if (lengths[s] != 0) h.symbol[offsets[lengths[s]]++] = short(s);
    return left;
  }

  // Reads the code one bit at a time; first is the lowest code of the current length and index the
  // place of its symbol. With the table 1, 0, 2 from Build, bit 1 is no code of length 1; the next
  // bit 0 makes code 2, first is 2 and index 1, so symbol[1], which is 0, is the answer.
  int Decode(const tagHuffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
      code |= Bits(1);
      if (bad_) return -1;
      const int count = h.count[len];
      if (code - count < first) return h.symbol[index + (code - first)];
      index += count;
      first += count;
      first <<= 1;
      code <<= 1;
    }
    return -1;
  }

  bool Codes(const tagHuffman& lengthCode, const tagHuffman& distanceCode) {
    static constexpr short kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr short kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr short kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr short kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
      int symbol = Decode(lengthCode);
      if (symbol < 0) return false;
      if (symbol < 256) {
        if (!Put(std::uint8_t(symbol))) return false;
        continue;
      }
      if (symbol == 256) return true;
      symbol -= 257;
      if (symbol >= 29) return false;
      const std::size_t length = std::size_t(kLengthBase[symbol] + Bits(kLengthExtra[symbol]));
      symbol = Decode(distanceCode);
      if (symbol < 0 || symbol >= 30) return false;
      const std::size_t distance = std::size_t(kDistanceBase[symbol] + Bits(kDistanceExtra[symbol]));
      // bad_ covers both reads of extra bits, and a distance may not reach back before the first
      // output byte.
      if (bad_ || distance > out_.size() || limit_ - out_.size() < length) return false;
      // An index, because push_back may move the vector's storage. Distance 1 and length 5 repeat
      // the last byte five times.
      const std::size_t from = out_.size() - distance;
      // Byte by byte: a copy may overlap the bytes it makes.
      for (std::size_t i = 0; i < length; ++i) out_.push_back(out_[from + i]);
    }
  }

  bool Fixed() {
    // Built once, on first use. The 30 distance codes of 5 bits leave two unused, so Build's
    // answer is not checked here; Decode gives -1 for those two.
    static const auto codes = [] {
      std::array<tagHuffman, 2> h{};
      short lengths[288];
      int s = 0;
      for (; s < 144; ++s) lengths[s] = 8;
      for (; s < 256; ++s) lengths[s] = 9;
      for (; s < 280; ++s) lengths[s] = 7;
      for (; s < 288; ++s) lengths[s] = 8;
      Build(h[0], lengths, 288);
      for (s = 0; s < kMaxDistances; ++s) lengths[s] = 5;
      Build(h[1], lengths, kMaxDistances);
      return h;
    }();
    return Codes(codes[0], codes[1]);
  }

  bool Dynamic() {
    static constexpr short kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const int lengthCount = Bits(5) + 257;
    const int distanceCount = Bits(5) + 1;
    const int codeCount = Bits(4) + 4;
    // The fields can reach 288 and 32, more than `lengths` has room for.
    if (bad_ || lengthCount > kMaxLengths || distanceCount > kMaxDistances) return false;
    short lengths[kMaxLengths + kMaxDistances] = {};
    for (int i = 0; i < codeCount; ++i) lengths[kOrder[i]] = short(Bits(3));
    if (bad_) return false;
    // lengthCode first holds the code that packs the lengths and is later rebuilt for literals and
    // lengths. The 19 entries of `lengths` used for it are overwritten, since lengthCount is at
    // least 257.
    tagHuffman lengthCode, distanceCode;
    if (Build(lengthCode, lengths, 19) != 0) return false;
    int index = 0;
    while (index < lengthCount + distanceCount) {
      int symbol = Decode(lengthCode);
      if (symbol < 0) return false;
      if (symbol < 16) {
        lengths[index++] = short(symbol);
        continue;
      }
      short repeated = 0;
      int times;
      if (symbol == 16) {
        // Symbol 16 repeats the length before it 3 to 6 times, so it cannot come first.
        if (index == 0) return false;
        repeated = lengths[index - 1];
        times = 3 + Bits(2);
      } else if (symbol == 17) {
        times = 3 + Bits(3);
      } else {
        times = 11 + Bits(7);
      }
      if (bad_ || index + times > lengthCount + distanceCount) return false;
      while (times-- > 0) lengths[index++] = repeated;
    }
    // Without an end-of-block code the block could never end.
    if (lengths[256] == 0) return false;
    // An incomplete code is allowed only as a single code of one bit.
    int err = Build(lengthCode, lengths, lengthCount);
    if (err < 0 || (err > 0 && lengthCount - lengthCode.count[0] != 1)) return false;
    err = Build(distanceCode, lengths + lengthCount, distanceCount);
    if (err < 0 || (err > 0 && distanceCount - distanceCode.count[0] != 1)) return false;
    return Codes(lengthCode, distanceCode);
  }

  const std::uint8_t* in_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::size_t limit_;
  std::vector<std::uint8_t>& out_;
  std::uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
  bool bad_ = false;
};

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

}  // namespace

std::uint32_t FaceCrc32(const std::uint8_t* data, std::size_t size) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

bool IsPackedFace(const std::uint8_t* data, std::size_t size) {
  return data != nullptr && size >= 4 && data[0] == 0x1F && data[1] == 0x8B && data[2] == 0x08 && data[3] == 0x08;
}

bool InflateRaw(const std::uint8_t* data, std::size_t size, std::size_t limit, std::vector<std::uint8_t>& out,
                std::size_t& used) {
  out.clear();
  used = 0;
  if (data == nullptr && size > 0) return false;
  CInflater inflater(data, size, limit, out);
  if (!inflater.Run()) {
    std::vector<std::uint8_t>().swap(out);
    return false;
  }
  used = inflater.Used();
  return true;
}

bool UnpackFaceGzip(const std::uint8_t* data, std::size_t size, std::size_t limit, std::vector<std::uint8_t>& out) {
  out.clear();
  enum : std::uint8_t { FHCRC = 2, FEXTRA = 4, FNAME = 8, FCOMMENT = 16, FRESERVED = 0xE0 };
  // The 10-byte fixed head and the 8-byte trailer make 18. From here on `at` never passes size, so
  // the subtractions cannot wrap.
  if (data == nullptr || size < 18 || data[0] != 0x1F || data[1] != 0x8B || data[2] != 0x08) return false;
  const std::uint8_t flags = data[3];
  if ((flags & FRESERVED) != 0) return false;
  std::size_t at = 10;
  if ((flags & FEXTRA) != 0) {
    if (size - at < 2) return false;
    const std::size_t extra = data[at] | (std::size_t(data[at + 1]) << 8);
    at += 2;
    if (size - at < extra) return false;
    at += extra;
  }
  // The name and the comment are skipped, never used.
  for (std::uint8_t field : {std::uint8_t(FNAME), std::uint8_t(FCOMMENT)}) {
    if ((flags & field) == 0) continue;
    while (at < size && data[at] != 0) ++at;
    if (at >= size) return false;
    ++at;
  }
  if ((flags & FHCRC) != 0) {
    if (size - at < 2) return false;
    if ((FaceCrc32(data, at) & 0xFFFFu) != (data[at] | (unsigned(data[at + 1]) << 8))) return false;
    at += 2;
  }
  if (size - at < 8) return false;
  std::size_t used = 0;
  // The trailer is held back from the inflater, so a stream cut short cannot read on into it.
  if (!InflateRaw(data + at, size - at - 8, limit, out, used)) return false;
  at += used;
  // The trailer follows the stream at once, and nothing after it.
  const bool whole = size - at == 8 && Le32(data + at) == FaceCrc32(out.data(), out.size()) &&
                     Le32(data + at + 4) == std::uint32_t(out.size());
  if (!whole) std::vector<std::uint8_t>().swap(out);
  return whole;
}
