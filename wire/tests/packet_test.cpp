/*
 * Pins down the byte layout and the refusal rules of command words and typed blocks. The builder
 * tests compare raw buffer bytes, while the reader tests walk either hand-written bytes or a tail
 * the builder produced. The text tests then copy blocks into small fixed fields and look at where
 * the text is cut. Each test sets up its own buffers, so no state passes between them, but inside
 * a test the steps build on what the earlier ones left in the buffer or field.
 */
#include "wire/packet.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace wire;

namespace {

// Packs the blocks in list order and trims the buffer to the bytes used, so a reader over the
// result meets the end right behind the last block. An empty vector gives a bare 4-byte head.
std::vector<BYTE> Blocks(std::initializer_list<std::pair<WORD, std::vector<BYTE>>> blocks) {
  std::vector<BYTE> out(4096);
  CPacketBuilder b(out.data(), WORD(out.size()));
  for (auto& [type, data] : blocks) EXPECT_TRUE(b.AddBlock(data.data(), WORD(data.size()), type));
  out.resize(b.Used());
  return out;
}

}  // namespace

TEST(CommandWord, MainInLowHalfSubInHigh) {
  DWORD c = PackCommand(100, 7);
  EXPECT_EQ(c, 0x00070064u);
  EXPECT_EQ(CommandMain(c), 100);
  EXPECT_EQ(CommandSub(c), 7);
}

TEST(PacketBuilder, WritesHeadThenDataAndCountsUsed) {
  std::array<BYTE, 16> buf{};
  CPacketBuilder b(buf.data(), 16);
  const BYTE data[3] = {0xAA, 0xBB, 0xCC};
  // The type's two bytes differ, so a swapped byte order would show: 0x0102 is stored as 02 01.
  ASSERT_TRUE(b.AddBlock(data, 3, 0x0102));
  EXPECT_EQ(b.Used(), 7);
  const BYTE expect[7] = {3, 0, 0x02, 0x01, 0xAA, 0xBB, 0xCC};
  EXPECT_EQ(0, memcmp(buf.data(), expect, 7));
}

TEST(PacketBuilder, RefusesPastCapacityAndWritesNothing) {
  // The 0xEE filler makes a stray write visible. The capacity is picked so that after 4 + 3796 =
  // 3800 bytes exactly one bare head still fits.
  std::vector<BYTE> buf(3804, 0xEE);
  CPacketBuilder b(buf.data(), 3804);
  std::vector<BYTE> big(3796, 1);
  ASSERT_TRUE(b.AddBlock(big.data(), WORD(big.size()), BLOCK_NAME));  // 3800 used
  ASSERT_EQ(b.Used(), 3800);
  BYTE one = 7;
  EXPECT_FALSE(b.AddBlock(&one, 1, BLOCK_MOTTO));  // 3800 + 4 + 1 > 3804
  EXPECT_EQ(b.Used(), 3800);
  EXPECT_EQ(buf[3800], 0xEE) << "a refused block must leave the buffer untouched";
  EXPECT_TRUE(b.AddBlock(nullptr, 0, BLOCK_MOTTO)) << "a head alone still fits exactly";
  EXPECT_EQ(b.Used(), 3804);
  EXPECT_FALSE(b.AddBlock(nullptr, 0, BLOCK_MOTTO));
}

TEST(PacketBuilder, TextBlockCountsItsNul) {
  std::array<BYTE, 32> buf{};
  CPacketBuilder b(buf.data(), 32);
  ASSERT_TRUE(b.AddText("abc", BLOCK_NAME));
  EXPECT_EQ(buf[0], 4);
  EXPECT_EQ(buf[7], 0);
  EXPECT_EQ(b.Used(), 8);
}

struct ReaderCase {
  const char* name;
  std::vector<BYTE> bytes;
  int blocksRead;
};

class PacketReaderEnds : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(PacketReaderEnds, StopsWithEmptyHead) {
  const ReaderCase& c = GetParam();
  CPacketReader r(c.bytes.data(), WORD(c.bytes.size()));
  tagBlockHead head{};
  int read = 0;
  for (;;) {
    // The returned pointer is ignored because null also stands for a block of size 0; only type 0
    // marks the end.
    r.NextBlock(&head);
    if (head.type == 0) break;
    ++read;
    // Turns a reader that stops advancing into a failure instead of an endless loop.
    ASSERT_LT(read, 100);
  }
  EXPECT_EQ(read, c.blocksRead);
  EXPECT_EQ(head.size, 0);
  EXPECT_EQ(head.type, 0);
}

// In second_runs_past_end the first block takes 5 bytes and the next head claims 5 more: 5 + 4 + 5
// = 14 is over the 10 present, so one block counts. Test names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PacketReaderEnds,
    ::testing::Values(
        ReaderCase{"empty", {}, 0},
        ReaderCase{"three_bytes_no_head", {1, 0, 3}, 0},
        ReaderCase{"head_says_3_over_6_bytes", {3, 0, 3, 0, 'a', 'b'}, 0},
        ReaderCase{"exact_fit", {2, 0, 9, 0, 'a', 0}, 1},
        ReaderCase{"second_runs_past_end", {1, 0, 9, 0, 'x', 5, 0, 3, 0, 'a'}, 1},
        ReaderCase{"type0_ends_walk", {1, 0, 9, 0, 'x', 0, 0, 0, 0, 1, 0, 3, 0, 'y'}, 1},
        ReaderCase{"zero_size_block", {0, 0, 11, 0, 1, 0, 3, 0, 'z'}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PacketReader, ReturnsDataAndAdvances) {
  auto bytes = Blocks({{BLOCK_NAME, {'h', 'i', 0}}, {BLOCK_RELATION, {}}, {BLOCK_MOTTO, {'m', 0}}});
  CPacketReader r(bytes.data(), WORD(bytes.size()));
  tagBlockHead h;
  const BYTE* p = r.NextBlock(&h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(h.type, BLOCK_NAME);
  EXPECT_STREQ(reinterpret_cast<const char*>(p), "hi");
  EXPECT_EQ(r.NextBlock(&h), nullptr) << "a block of size 0 has no data";
  EXPECT_EQ(h.type, BLOCK_RELATION);
  p = r.NextBlock(&h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(h.type, BLOCK_MOTTO);
  EXPECT_EQ(r.NextBlock(&h), nullptr);
  EXPECT_EQ(h.type, 0);
}

TEST(TextBlock, CopyRules) {
  char field[32];
  // A known filler shows whether the refused copy below touched the field.
  std::memset(field, 'Q', sizeof(field));
  field[31] = 0;
  std::vector<BYTE> b33(33, 'a');
  b33[32] = 0;
  EXPECT_FALSE(CopyTextBlock(field, b33.data(), 33)) << "size 33 is above the field";
  EXPECT_EQ(field[0], 'Q');

  std::vector<BYTE> b32(32, 'b');
  b32[31] = 0;
  b32[31] = 'c';  // fills the field exactly: loses its last character
  EXPECT_TRUE(CopyTextBlock(field, b32.data(), 32));
  EXPECT_EQ(std::strlen(field), 31u);
  EXPECT_EQ(field[30], 'b');

  const BYTE shortText[3] = {'o', 'k', 0};
  EXPECT_TRUE(CopyTextBlock(field, shortText, 3));
  EXPECT_STREQ(field, "ok");

  const BYTE noNul[2] = {'n', 'o'};
  // The terminator comes from zeroing the field behind the two copied bytes.
  EXPECT_TRUE(CopyTextBlock(field, noNul, 2));
  EXPECT_STREQ(field, "no") << "a block without its NUL still ends at the block";
}

// Two-byte characters at the field's end: a text is only ever cut between characters.
TEST(TextBlock, CutsBetweenCharacters) {
  char field[8];
  const std::string full = "\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4";  // four characters fill the field
  EXPECT_TRUE(CopyTextBlock(field, reinterpret_cast<const BYTE*>(full.data()), WORD(full.size())));
  EXPECT_EQ(std::string(field), full.substr(0, 6)) << "the fourth character has no room beside the NUL";
  EXPECT_EQ(field[7], 0);

  const std::string odd = "a\xD6\xD0\xCE\xC4\xD6\xD0";  // 7 bytes and the NUL would fit
  EXPECT_TRUE(CopyTextBlock(field, reinterpret_cast<const BYTE*>(odd.data()), WORD(odd.size())));
  // 1 + 3 * 2 = 7 bytes, exactly the limit beside the NUL, so nothing is cut.
  EXPECT_EQ(std::string(field), odd);

  const std::string split = "a\xD6\xD0\xCE\xC4\xD6\xD0\xCE";  // ends on a lead byte
  EXPECT_TRUE(CopyTextBlock(field, reinterpret_cast<const BYTE*>(split.data()), WORD(split.size())));
  EXPECT_EQ(std::string(field), split.substr(0, 7));

  const std::string lone = "ab\xD6";  // a short block whose last character lost its trail byte
  EXPECT_TRUE(CopyTextBlock(field, reinterpret_cast<const BYTE*>(lone.data()), WORD(lone.size())));
  // The lone lead byte goes even though the field has room for it, since the cut depends on the
  // missing trail byte and not on the length.
  EXPECT_STREQ(field, "ab");
}
