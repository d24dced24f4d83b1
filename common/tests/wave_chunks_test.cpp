// The chunk walk over hand-built images, each held in a buffer of exactly its own size so that
// the sanitizers catch any read past the end.
#include "common/wave_chunks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Declared and actual size are kept apart so that a chunk can claim more than it carries, as in
// the cases where a chunk runs past the image.
struct Chunk {
  const char* id;
  DWORD declared;      // size written in the chunk head
  std::size_t actual;  // payload bytes present in the image
  bool pad;            // a pad byte follows the payload
};

// Lowest byte first, the byte order of RIFF, whatever the order of the machine.
void PutDword(std::vector<BYTE>& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// RIFF head, then the chunks; `riffSize` 0 writes the true size.
std::vector<BYTE> Image(const std::vector<Chunk>& chunks, DWORD riffSize = 0) {
  // The four zeros are room for the size, which is known once the chunks are in place.
  std::vector<BYTE> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  BYTE fill = 1;
  for (const Chunk& chunk : chunks) {
    out.insert(out.end(), chunk.id, chunk.id + 4);
    PutDword(out, chunk.declared);
    for (std::size_t i = 0; i < chunk.actual; ++i) out.push_back(fill++);
    if (chunk.pad) out.push_back(0);
  }
  // The RIFF size leaves out the first 8 bytes, the id and the size itself: the plain image of 52
  // bytes states 44.
  const DWORD size = riffSize != 0 ? riffSize : static_cast<DWORD>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<BYTE>(size >> (8 * i));
  return out;
}

// The head keeps the size of the uncut image, so a walk that trusted it would run past the buffer.
std::vector<BYTE> Cut(std::vector<BYTE> image, std::size_t size) {
  image.resize(size);
  return image;
}

struct WalkCase {
  std::string name;
  std::vector<BYTE> image;
  bool ok;
  std::size_t formatAt;  // offsets into the image when ok
  DWORD formatSize;
  std::size_t dataAt;
  DWORD dataSize;
};

// The RIFF head takes 12 bytes and a chunk head 8, so a first payload starts at 20. After these 16
// bytes the next head is at 36 and its payload at 44.
const Chunk kFmt16{"fmt ", 16, 16, false};
const Chunk kData8{"data", 8, 8, false};

// Offsets follow from adding up heads, payloads and pads. In OddListIsPadded the LIST payload of 3
// bytes at 20 and its pad end at 24, so fmt data starts at 32 and the samples at 32 + 16 + 8 = 56.
// In RiffSizeEndsBeforeData the size 4 + 24 covers "WAVE" and the fmt chunk alone, so the data
// chunk lies outside the RIFF even though its bytes are there.
std::vector<WalkCase> Cases() {
  // In HugeListWouldWrap, 20 + 0xFFFFFFF8 in 32 bits is 12 again, the head of the same chunk, so a
  // walk that added without a check would never get on. The cuts at 40 and 38 stop inside the head
  // at 36: after its id, and halfway through the id.
  return {
      {"Plain", Image({kFmt16, kData8}), true, 20, 16, 44, 8},
      {"ListBeforeFmtAndData", Image({{"LIST", 26, 26, false}, kFmt16, kData8}), true, 54, 16, 78, 8},
      {"OddListIsPadded", Image({{"LIST", 3, 3, true}, kFmt16, kData8}), true, 32, 16, 56, 8},
      {"OddDataFirstIsPadded", Image({{"data", 5, 5, true}, kFmt16}), true, 34, 16, 20, 5},
      {"OddDataLastNeedsNoPad", Image({kFmt16, {"data", 5, 5, false}}), true, 20, 16, 44, 5},
      {"FmtOf14IsEnough", Image({{"fmt ", 14, 14, false}, kData8}), true, 20, 14, 42, 8},
      {"OnlyFirstFmtCounts", Image({kFmt16, {"fmt ", 12, 12, false}, kData8}), true, 20, 16, 64, 8},
      {"EmptyData", Image({kFmt16, {"data", 0, 0, false}}), true, 20, 16, 44, 0},
      {"RiffSizePastImageButBothFound", Image({kFmt16, kData8}, 4000), true, 20, 16, 44, 8},
      {"FmtOf12", Image({{"fmt ", 12, 12, false}, kData8}), false, 0, 0, 0, 0},
      {"MissingData", Image({kFmt16, {"LIST", 4, 4, false}}), false, 0, 0, 0, 0},
      {"MissingFmt", Image({kData8}), false, 0, 0, 0, 0},
      {"RiffSizeEndsBeforeData", Image({kFmt16, kData8}, 4 + 24), false, 0, 0, 0, 0},
      {"DataPastImage", Image({kFmt16, {"data", 100, 8, false}}), false, 0, 0, 0, 0},
      {"ListPastImage", Image({{"LIST", 64, 4, false}, kFmt16, kData8}, 4000), false, 0, 0, 0, 0},
      {"HugeListWouldWrap", Image({{"LIST", 0xFFFFFFF8u, 0, false}, kFmt16, kData8}), false, 0, 0, 0, 0},
      {"FmtPastImage", Cut(Image({{"fmt ", 16, 16, false}}), 30), false, 0, 0, 0, 0},
      {"TruncatedChunkHead", Cut(Image({kFmt16, kData8}), 40), false, 0, 0, 0, 0},
      {"TruncatedChunkId", Cut(Image({kFmt16, kData8}), 38), false, 0, 0, 0, 0},
      {"NoChunks", Image({}), false, 0, 0, 0, 0},
      {"ShortRiffHead", Cut(Image({kFmt16, kData8}), 11), false, 0, 0, 0, 0},
      {"NotRiff", [] { auto i = Image({kFmt16, kData8}); i[0] = 'X'; return i; }(), false, 0, 0, 0, 0},
      {"NotWave", [] { auto i = Image({kFmt16, kData8}); i[11] = 'X'; return i; }(), false, 0, 0, 0, 0},
  };
}

class WaveChunkWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(WaveChunkWalk, FindsChunksWithinImage) {
  const WalkCase& c = GetParam();
  // An exact-size heap copy: one byte more read is a sanitizer report.
  std::vector<BYTE> image(c.image);
  const BYTE* base = image.data();
  // Starting from set pointers and sizes of 99 makes the failing cases prove that the walk clears
  // its result and does not merely leave it alone.
  tagWaveChunks chunks{base, 99, base, 99};
  ASSERT_EQ(ParseWaveChunks(base, static_cast<DWORD>(image.size()), chunks), c.ok);
  if (c.ok) {
    EXPECT_EQ(chunks.format, base + c.formatAt);
    EXPECT_EQ(chunks.formatSize, c.formatSize);
    EXPECT_EQ(chunks.data, base + c.dataAt);
    EXPECT_EQ(chunks.dataSize, c.dataSize);
  } else {
    EXPECT_EQ(chunks.format, nullptr);
    EXPECT_EQ(chunks.formatSize, 0u);
    EXPECT_EQ(chunks.data, nullptr);
    EXPECT_EQ(chunks.dataSize, 0u);
  }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Images, WaveChunkWalk, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

TEST(WaveChunkWalkPayload, PointsAtChunkBytes) {
  const std::vector<BYTE> image = Image({{"LIST", 3, 3, true}, kFmt16, kData8});
  tagWaveChunks chunks{};
  ASSERT_TRUE(ParseWaveChunks(image.data(), static_cast<DWORD>(image.size()), chunks));
  // The builder fills payloads with a running count: LIST 1-3, fmt 4-19, data 20-27.
  EXPECT_EQ(chunks.format[0], 4);
  EXPECT_EQ(chunks.format[15], 19);
  EXPECT_EQ(chunks.data[0], 20);
  EXPECT_EQ(chunks.data[7], 27);
}

TEST(WaveChunkWalkPayload, NullImageFails) {
  tagWaveChunks chunks{};
  EXPECT_FALSE(ParseWaveChunks(nullptr, 100, chunks));
  const std::vector<BYTE> image = Image({kFmt16, kData8});
  // A size of 0 must fail even though the pointer leads to a whole image.
  EXPECT_FALSE(ParseWaveChunks(image.data(), 0, chunks));
}

}  // namespace
