/*
 * Checks the byte layout of the game's protocol records and which sizes and cell values are
 * accepted. Most layout tests turn known values into raw bytes with a helper, pass them through
 * ReadTileRecord and compare the resulting fields, while the link request goes the other way, from
 * struct to bytes. The size tests run one body over a table of record types through function
 * pointers. The tests share no state, so they can run in any order.
 */
#include "tiles/game/tile_protocol.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game_fakes.h"

namespace tiles::testing {
namespace {

tagTileBoard SampleBoard() {
  tagTileBoard board = EmptyBoard();
  // Marks cells 3, 10, 17, 24 and so on with varying values, so a board copied from a shifted
  // offset fails the memcmp. Cell 20 is outside this pattern (20 % 7 is 6), so the bomb below
  // overwrites none of it.
  for (int i = 0; i < TILE_CELLS; ++i)
    if (i % 7 == 3) board.cells[i] = BYTE(i % TILE_KINDS);
  board.cells[20] = TILE_BOMB;
  return board;
}

TEST(TileProtocol, DealFieldsSitAtTheirOffsets) {
  const tagTileBoard board = SampleBoard();
  const BYTE status[4] = {100, 0, 100, 7};
  const std::vector<BYTE> bytes = DealBytes(board, status, 2, 3, 250);
  tagTileDeal deal;
  // ASSERT rather than EXPECT, because the field checks below mean nothing if the read was refused
  // and deal was never filled.
  ASSERT_TRUE(ReadTileRecord(bytes.data(), WORD(bytes.size()), deal));
  EXPECT_EQ(0, std::memcmp(deal.board.cells, board.cells, 209));
  EXPECT_EQ(100, deal.cbSeatStatus[0]);
  EXPECT_EQ(0, deal.cbSeatStatus[1]);
  EXPECT_EQ(100, deal.cbSeatStatus[2]);
  EXPECT_EQ(7, deal.cbSeatStatus[3]);
  EXPECT_EQ(2, deal.cbProps[0]);
  EXPECT_EQ(3, deal.cbProps[1]);
  EXPECT_EQ(250, deal.cbProps[2]);
}

TEST(TileProtocol, ResultScoresAreSignedLittleEndian) {
  const BYTE ranks[4] = {2, 1, 4, 3};
  // The minimum is written as a subtraction because 2147483648 does not fit in a 32-bit int.
  const LONG scores[4] = {-12, 0x01020304, 0, -2147483647 - 1};
  std::vector<BYTE> bytes = ResultBytes(ranks, scores);
  // The four rank bytes come first, so scores[1] occupies bytes 8 to 11, with its low byte 0x04
  // first and its high byte 0x01 last.
  EXPECT_EQ(0x04, bytes[8]);
  EXPECT_EQ(0x01, bytes[11]);
  tagTileResult result;
  ASSERT_TRUE(ReadTileRecord(bytes.data(), WORD(bytes.size()), result));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ranks[i], result.cbRank[i]);
    EXPECT_EQ(scores[i], result.lScore[i]);
  }
}

TEST(TileProtocol, PlayerDoneAndLinkedAndBoardUpdate) {
  const std::vector<BYTE> done = PlayerDoneBytes(0x0302);
  EXPECT_EQ((std::vector<BYTE>{0x02, 0x03}), done);
  tagTilePlayerDone playerDone;
  ASSERT_TRUE(ReadTileRecord(done.data(), WORD(done.size()), playerDone));
  EXPECT_EQ(0x0302, playerDone.wChair);

  // The -1 shows that a negative coordinate survives the round trip.
  const std::vector<BYTE> linkedBytes = LinkedBytes(3, 1, 2, 17, -1, TILE_PROP_BOMB, 9);
  tagTileLinked linked;
  ASSERT_TRUE(ReadTileRecord(linkedBytes.data(), WORD(linkedBytes.size()), linked));
  EXPECT_EQ(3, linked.wChair);
  EXPECT_EQ(1, linked.lFirstX);
  EXPECT_EQ(2, linked.lFirstY);
  EXPECT_EQ(17, linked.lSecondX);
  EXPECT_EQ(-1, linked.lSecondY);
  EXPECT_EQ(TILE_PROP_BOMB, linked.cbPropIndex);
  EXPECT_EQ(9, linked.cbPropCount);

  const tagTileBoard board = SampleBoard();
  const std::vector<BYTE> boardBytes = BoardBytes(2, board, 5);
  tagTileBoardUpdate update;
  ASSERT_TRUE(ReadTileRecord(boardBytes.data(), WORD(boardBytes.size()), update));
  EXPECT_EQ(2, update.wChair);
  EXPECT_EQ(0, std::memcmp(update.board.cells, board.cells, 209));
  EXPECT_EQ(5, update.cbRearrangeCount);
}

TEST(TileProtocol, SceneHoldsFourBoardsThenSeatsPropsAndTicks) {
  tagTileBoard boards[4];
  for (int i = 0; i < 4; ++i) {
    boards[i] = EmptyBoard();
    // Each board differs in its own cell, so swapped or overlapping boards are noticed.
    boards[i].cells[20 + i] = BYTE(i);
  }
  const BYTE status[4] = {0, 100, 100, 0};
  const std::vector<BYTE> bytes = SceneBytes(boards, status, 1, 2, 3, 17);
  // Board 3 starts at byte 627, and its cell 23 holds 3, so byte 650 must be 3.
  EXPECT_EQ(3, bytes[209 * 3 + 23]);
  tagTileScene scene;
  ASSERT_TRUE(ReadTileRecord(bytes.data(), WORD(bytes.size()), scene));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(0, std::memcmp(scene.boards[i].cells, boards[i].cells, 209)) << i;
    EXPECT_EQ(status[i], scene.cbSeatStatus[i]);
  }
  EXPECT_EQ(1, scene.cbProps[0]);
  EXPECT_EQ(2, scene.cbProps[1]);
  EXPECT_EQ(3, scene.cbProps[2]);
  EXPECT_EQ(17, scene.lTicks);
}

TEST(TileProtocol, LinkRequestIsWrittenByteForByte) {
  tagTileLinkRequest request = {};
  request.cbKind = 2;
  request.lFirstX = 3;
  request.lFirstY = 0x0A;
  request.lSecondX = 0x12;
  request.lSecondY = 1;
  BYTE bytes[sizeof(request)];
  std::memcpy(bytes, &request, sizeof(request));
  // cbKind takes byte 0 and lFirstX starts at byte 4. Bytes 1 to 3 are compared as well and must
  // be zero.
  const BYTE expected[20] = {2, 0, 0, 0, 3, 0, 0, 0, 0x0A, 0, 0, 0, 0x12, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(expected, bytes, sizeof(expected)));
}

struct tagSizeCase {
  const char* name;
  WORD exact;
  bool (*read)(const void*, WORD);
};

// Reduces each record type to the same function signature so that the table can store it; the
// decoded record is discarded and only the verdict is returned.
template <typename T>
bool Read(const void* data, WORD size) {
  T record;
  return ReadTileRecord(data, size, record);
}

class TileRecordSize : public ::testing::TestWithParam<tagSizeCase> {};

TEST_P(TileRecordSize, OnlyTheExactSizeIsRead) {
  const tagSizeCase& c = GetParam();
  // The spare bytes keep the buffer larger than the exact + 1 size claimed below.
  std::vector<BYTE> bytes(c.exact + 8u, 0);
  EXPECT_TRUE(c.read(bytes.data(), c.exact));
  EXPECT_FALSE(c.read(bytes.data(), WORD(c.exact - 1)));
  EXPECT_FALSE(c.read(bytes.data(), WORD(c.exact + 1)));
  EXPECT_FALSE(c.read(bytes.data(), 0));
  EXPECT_FALSE(c.read(nullptr, c.exact));
}

// Sizes are literals rather than sizeof, so a changed struct layout fails here. They include
// alignment padding: Scene is 836 bytes of boards, 4 of status, 3 of props, 1 of padding and 4 of
// ticks, making 848.
INSTANTIATE_TEST_SUITE_P(Records, TileRecordSize,
                         ::testing::Values(tagSizeCase{"Deal", 216, Read<tagTileDeal>},
                                           tagSizeCase{"Result", 20, Read<tagTileResult>},
                                           tagSizeCase{"PlayerDone", 2, Read<tagTilePlayerDone>},
                                           tagSizeCase{"Linked", 24, Read<tagTileLinked>},
                                           tagSizeCase{"Board", 212, Read<tagTileBoardUpdate>},
                                           tagSizeCase{"Scene", 848, Read<tagTileScene>}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TileProtocol, BoardCellValuesOutsideTheKnownSetAreRefused) {
  struct {
    BYTE value;
    bool valid;
  } cases[] = {{0, true},   {24, true},  {25, false},  {49, false}, {50, true},
               {54, true},  {55, false}, {253, false}, {254, true}, {255, false}};
  for (const auto& c : cases) {
    tagTileBoard board = EmptyBoard();
    // Using the last cell catches a validation loop that stops early.
    board.cells[TILE_CELLS - 1] = c.value;
    EXPECT_EQ(c.valid, IsValidTileBoard(board)) << int(c.value);
    EXPECT_EQ(c.valid, IsTileCellValue(c.value)) << int(c.value);
  }
}

}  // namespace
}  // namespace tiles::testing
