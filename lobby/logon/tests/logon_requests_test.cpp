/*
 * Pins down the exact bytes that the logon and face request builders write, so a change in layout
 * fails here. Each test builds a request into a raw buffer and reads fields back at fixed offsets,
 * through helpers that assemble little-endian values byte by byte. The face upload tests drive the
 * chunker until it reports it is finished, then compare the joined payloads with the source file.
 */
#include "lobby/logon/logon_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

DWORD Dword(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD Word(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

tagMachineSerial TestSerial() {
  tagMachineSerial serial;
  serial.dwSystemVersion = 0x00010006;
  for (int i = 0; i < 12; ++i) serial.cbSerial[i] = BYTE(0xA0 + i);
  return serial;
}

// Two 2-byte header fields precede 16 bytes of serial data, so the block takes 20 bytes. The size
// field counts the data without the header.
void ExpectSerialBlock(const BYTE* at) {
  EXPECT_EQ(Word(at), 16) << "serial block size";
  EXPECT_EQ(Word(at + 2), 1000) << "serial block type";
  EXPECT_EQ(Dword(at + 4), 0x00010006u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(at[8 + i], 0xA0 + i);
}

TEST(LogonRequests, AccountLogonIsByteExact) {
  BYTE out[LS_ACCOUNT_LOGON_SIZE];
  // The 0xCC fill makes any byte the builder leaves unwritten, padding included, fail the zero
  // checks below.
  std::memset(out, 0xCC, sizeof(out));
  ASSERT_EQ(BuildAccountLogon("player1", "abc", TestSerial(), out), 92);
  EXPECT_EQ(Dword(out), 0x00170001u);
  EXPECT_STREQ(reinterpret_cast<const char*>(out + 4), "player1");
  // The name takes 7 bytes and its NUL one, so the tail to check runs from 4 + 8 = 12 up to the
  // digest at 36.
  for (int i = 4 + 8; i < 36; ++i) EXPECT_EQ(out[i], 0) << "account tail at " << i;
  EXPECT_EQ(std::memcmp(out + 36, "900150983cd24fb0d6963f7d28e17f72", 33), 0) << "digest text and NUL";
  EXPECT_EQ(out[69], 0);
  EXPECT_EQ(out[70], 0);
  EXPECT_EQ(out[71], 0);
  ExpectSerialBlock(out + 72);
}

TEST(LogonRequests, GameIdLogonIsByteExact) {
  BYTE out[LS_GAME_ID_LOGON_SIZE];
  std::memset(out, 0xCC, sizeof(out));
  ASSERT_EQ(BuildGameIdLogon(123456, "abc", TestSerial(), out), 64);
  EXPECT_EQ(Dword(out), 0x00170001u);
  EXPECT_EQ(Dword(out + 4), 123456u);
  EXPECT_EQ(std::memcmp(out + 8, "900150983cd24fb0d6963f7d28e17f72", 33), 0);
  EXPECT_EQ(out[41], 0);
  EXPECT_EQ(out[42], 0);
  EXPECT_EQ(out[43], 0);
  ExpectSerialBlock(out + 44);
}

TEST(LogonRequests, LongAccountIsCutWithoutSplittingACharacter) {
  // 30 ASCII bytes and one double-byte character: the second byte would be the 32nd, so the
  // character does not fit beside the NUL and is dropped whole.
  std::string account(30, 'a');
  account += "\xD6\xD0";
  BYTE out[LS_ACCOUNT_LOGON_SIZE];
  BuildAccountLogon(account.c_str(), "", TestSerial(), out);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 4)), std::string(30, 'a'));
  EXPECT_EQ(out[4 + 31], 0);

  // 29 ASCII bytes plus the two-byte character make 31, which with the NUL exactly fills the
  // 32-byte field, so nothing is cut.
  std::string fits(29, 'b');
  fits += "\xD6\xD0";
  BuildAccountLogon(fits.c_str(), "", TestSerial(), out);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 4)), fits);
}

TEST(LogonRequests, FaceRequestAndDelete) {
  BYTE request[4];
  ASSERT_EQ(BuildFaceRequest(0x01020304, request), 4);
  EXPECT_EQ(Dword(request), 0x01020304u);
  BYTE del[8];
  ASSERT_EQ(BuildFaceDelete(77, 5, del), 8);
  EXPECT_EQ(Dword(del), 77u);
  EXPECT_EQ(Dword(del + 4), 5u);
}

struct ChunkCase {
  std::size_t fileSize;
  std::vector<WORD> chunkSizes;
};

class FaceUpload : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(FaceUpload, ChunksCarryTheFileWithFirstAndLastFlags) {
  const ChunkCase& c = GetParam();
  std::vector<BYTE> file(c.fileSize);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = BYTE(i * 7 + 3);
  ASSERT_EQ(FaceChunkCount(c.fileSize), c.chunkSizes.size());

  CFaceUploadChunker chunker(4242, file.data(), file.size());
  std::vector<BYTE> joined;
  BYTE out[LS_FACE_UPLOAD_MAX];
  for (std::size_t i = 0; i < c.chunkSizes.size(); ++i) {
    ASSERT_FALSE(chunker.Finished());
    const WORD size = chunker.NextChunk(out);
    ASSERT_EQ(size, 8 + c.chunkSizes[i]) << "chunk " << i;
    EXPECT_EQ(Dword(out), 4242u);
    EXPECT_EQ(Word(out + 4), c.chunkSizes[i]);
    EXPECT_EQ(out[6], i + 1 == c.chunkSizes.size() ? 1 : 0) << "last flag of chunk " << i;
    EXPECT_EQ(out[7], i == 0 ? 1 : 0) << "first flag of chunk " << i;
    joined.insert(joined.end(), out + 8, out + size);
  }
  EXPECT_TRUE(chunker.Finished());
  // A finished chunker returns size 0, which cannot be mistaken for an empty chunk, whose size is
  // 8 for its header.
  EXPECT_EQ(chunker.NextChunk(out), 0);
  EXPECT_EQ(joined, file);
}

// A chunk shorter than 2048 bytes ends the upload, so an exact multiple needs an empty last chunk:
// 4096 gives 2048, 2048, 0, while 5000 gives 2048, 2048, 904. An empty file still sends one chunk
// carrying both flags.
INSTANTIATE_TEST_SUITE_P(Sizes, FaceUpload,
                         ::testing::Values(ChunkCase{0, {0}}, ChunkCase{2047, {2047}}, ChunkCase{2048, {2048, 0}},
                                           ChunkCase{4096, {2048, 2048, 0}}, ChunkCase{5000, {2048, 2048, 904}}));

}  // namespace
